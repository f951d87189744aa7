<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru">
<context>
    <name>trevalo::ui::Cp1251LineEdit</name>
    <message numerus="yes">
        <source>Показаны начало и конец текста из %n символов; изменить его здесь нельзя</source>
        <extracomment>Only texts longer than 32768 characters are shortened.</extracomment>
        <translation>
            <numerusform>Показаны начало и конец текста из %n символа; изменить его здесь нельзя</numerusform>
            <numerusform>Показаны начало и конец текста из %n символов; изменить его здесь нельзя</numerusform>
            <numerusform>Показаны начало и конец текста из %n символов; изменить его здесь нельзя</numerusform>
        </translation>
    </message>
</context>
</TS>
