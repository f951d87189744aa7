<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>CommandLine</name>
    <message>
        <source>Лаунчер с личным списком ссылок: у каждой имя и цель — веб-адрес, документ, папка или программа. Список хранится в файле list.link в папке, из которой программа запущена.</source>
        <translation>Launcher with a personal list of links: each has a name and a target, a web address, a document, a folder or a program. The list is kept in the file list.link in the folder the program is started in.</translation>
    </message>
    <message>
        <source>Использование: %1 [параметр]</source>
        <translation>Usage: %1 [option]</translation>
    </message>
    <message>
        <source>Параметры:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Показать эту справку и выйти.</source>
        <translation>Print this help and exit.</translation>
    </message>
    <message>
        <source>Показать версию программы и выйти.</source>
        <translation>Print the program&apos;s version and exit.</translation>
    </message>
    <message>
        <source>Добавить ссылку в конец списка, как редактор.</source>
        <translation>Add a link at the end of the list, as the editor does.</translation>
    </message>
    <message>
        <source>Вывести ссылки: имя, табуляция, адрес; в UTF-8.</source>
        <translation>Print the links: name, tab, address; in UTF-8.</translation>
    </message>
    <message>
        <source>Добавить закладки из файла закладок браузера (HTML), которых ещё нет в списке.</source>
        <translation>Add the bookmarks of a browser&apos;s bookmark file (HTML) that the list does not have yet.</translation>
    </message>
    <message>
        <source>файл</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Записать список в файл закладок (HTML) для браузера.</source>
        <translation>Write the list as a bookmark file (HTML) for a browser.</translation>
    </message>
    <message>
        <source>ИМЯ</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>АДРЕС</source>
        <translation>ADDRESS</translation>
    </message>
    <message>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>неизвестный параметр «%1»</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>после «%1» нужно имя файла</source>
        <translation>&apos;%1&apos; needs a file name</translation>
    </message>
    <message>
        <source>можно дать только одну команду за раз</source>
        <translation>give one command at a time</translation>
    </message>
    <message>
        <source>после «--add» нужны имя и адрес</source>
        <translation>&apos;--add&apos; needs a name and an address</translation>
    </message>
    <message>
        <source>лишний аргумент «%1»</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Показать окно программы, запущенной на этом списке, с открытым списком и курсором в поиске; если такой нет, запустить её.</source>
        <translation>Bring the window of the program running on this list to the front, list open, cursor in the search field; start it when none runs.</translation>
    </message>
</context>
<context>
    <name>Failures</name>
    <message>
        <source>текстовый редактор</source>
        <translation>the text editor</translation>
    </message>
    <message>
        <source>веб-браузер</source>
        <translation>the web browser</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Cannot create file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Список нельзя сохранить в папке &quot;%1&quot;. %2</source>
        <translation>The list cannot be saved in the folder &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Файл списка изменён другой программой. Список перечитан, повторите действие</source>
        <translation>The list file was changed by another program. The list has been read again; please repeat the action</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
    <message>
        <source>Не удалось открыть &quot;%1&quot;.</source>
        <translation>Could not open &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Не удалось открыть &quot;%1&quot;: он длиннее, чем система позволяет передать программе.</source>
        <translation>Could not open &quot;%1&quot;: it is longer than the system lets a program be given.</translation>
    </message>
    <message>
        <source>Не удалось открыть &quot;%1&quot;: в системе нет программы xdg-open (пакет xdg-utils).</source>
        <translation>Could not open &quot;%1&quot;: the system has no xdg-open program (package xdg-utils).</translation>
    </message>
    <message>
        <source>Не удалось открыть &quot;%1&quot;: такого файла или папки нет.</source>
        <translation>Could not open &quot;%1&quot;: there is no such file or folder.</translation>
    </message>
    <message>
        <source>Не удалось открыть &quot;%1&quot;: нет программы, которая умеет это открывать.</source>
        <translation>Could not open &quot;%1&quot;: no program can open it.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1.</source>
        <translation>Could not start %1.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: в системе не выбрана программа по умолчанию.</source>
        <translation>Could not start %1: the system has no default program chosen for it.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: не найдено описание программы %2.</source>
        <translation>Could not start %1: the desktop entry %2 was not found.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: описание %2 удалено (Hidden=true).</source>
        <translation>Could not start %1: the desktop entry %2 is deleted (Hidden=true).</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: в описании %2 нет команды запуска.</source>
        <translation>Could not start %1: the desktop entry %2 has no command.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: в системе нет программы %2.</source>
        <translation>Could not start %1: the program %2 is not installed.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: нет папки %2.</source>
        <translation>Could not start %1: the folder %2 does not exist.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: программа %2 не запускается.</source>
        <translation>Could not start %1: the program %2 does not start.</translation>
    </message>
    <message>
        <source>Не удалось открыть &quot;%1&quot;: не задана домашняя папка (переменная HOME).</source>
        <translation>Could not open &quot;%1&quot;: no home folder is set (the HOME variable).</translation>
    </message>
    <message>
        <source>Не удалось открыть рабочую папку &quot;%1&quot;: её удалили.</source>
        <translation>Could not open the working folder &quot;%1&quot;: it has been deleted.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: описание %2 не обычный файл или не читается.</source>
        <translation>Could not start %1: the entry %2 is not a regular file or cannot be read.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: файл %2 слишком велик для описания программы.</source>
        <translation>Could not start %1: the file %2 is too large to be a desktop entry.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: в команде запуска неизвестный код поля %2.</source>
        <translation>Could not start %1: its command holds the unknown field code %2.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: командная строка программы %2 длиннее, чем позволяет система.</source>
        <translation>Could not start %1: the command line of %2 is longer than the system allows.</translation>
    </message>
    <message>
        <source>Не удалось запустить %1: %2</source>
        <translation>Could not start %1: %2</translation>
    </message>
    <message>
        <source>Не удалось открыть &quot;%1&quot;. %2</source>
        <translation>Could not open &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Не удалось запустить %1. %2</source>
        <translation>Could not start %1. %2</translation>
    </message>
</context>
<context>
    <name>ListCommands</name>
    <message>
        <source>у ссылки должны быть и имя, и адрес</source>
        <translation>a link needs both a name and an address</translation>
    </message>
    <message>
        <source>имя длиннее %1 символов</source>
        <translation>the name is longer than %1 characters</translation>
    </message>
    <message>
        <source>символ %1 в имени нельзя сохранить в списке ссылок</source>
        <translation>the character %1 in the name cannot be stored in the link list</translation>
    </message>
    <message>
        <source>символ %1 в адресе нельзя сохранить в списке ссылок</source>
        <translation>the character %1 in the address cannot be stored in the link list</translation>
    </message>
    <message>
        <source>не удалось прочитать «%1»: %2</source>
        <translation>cannot read &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>«%1» не файл закладок: нет строки &lt;!DOCTYPE NETSCAPE-Bookmark-file-1&gt;</source>
        <translation>&apos;%1&apos; is not a bookmark file: it has no &lt;!DOCTYPE NETSCAPE-Bookmark-file-1&gt; line</translation>
    </message>
    <message>
        <source>«%1» не в UTF-8 (строка %2)</source>
        <translation>&apos;%1&apos; is not in UTF-8 (line %2)</translation>
    </message>
    <message>
        <source>файл закладок «%1» обрывается (строка %2)</source>
        <translation>the bookmark file &apos;%1&apos; is cut short (line %2)</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>добавлена: %1</source>
        <translation>added: %1</translation>
    </message>
    <message>
        <source>уже в списке: %1</source>
        <translation>already in the list: %1</translation>
    </message>
    <message>
        <source>пропущена: %1: нет адреса</source>
        <translation>skipped: %1: it has no address</translation>
    </message>
    <message>
        <source>пропущена: %1: это запрос браузера, а не адрес</source>
        <translation>skipped: %1: a browser&apos;s own query, not an address</translation>
    </message>
    <message>
        <source>пропущена: %1: символ %2 в имени нельзя сохранить в списке</source>
        <translation>skipped: %1: the character %2 in the name cannot be stored in the list</translation>
    </message>
    <message>
        <source>пропущена: %1: символ %2 в адресе нельзя сохранить в списке</source>
        <translation>skipped: %1: the character %2 in the address cannot be stored in the list</translation>
    </message>
    <message>
        <source>Добавлено: %1, уже в списке: %2, пропущено: %3
</source>
        <translation>Added: %1, already in the list: %2, skipped: %3
</translation>
    </message>
    <message>
        <source>не удалось записать «%1»: %2</source>
        <translation>cannot write &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>Записано ссылок: %1
</source>
        <translation>Links written: %1
</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>trevalo: cannot show a window: there is no X server (DISPLAY is not set) and no Wayland session with Qt&apos;s Wayland platform plugin (Debian package qt6-wayland).
</source>
        <translation>trevalo: cannot show a window: there is no X server (DISPLAY is not set) and no Wayland session with Qt&apos;s Wayland platform plugin (Debian package qt6-wayland).
</translation>
    </message>
    <message>
        <source>trevalo: cannot show a window: no X server answers on display &quot;%1&quot; (DISPLAY), or it does not let this program in. Start the program in your desktop session, or set DISPLAY to a display that has an X server.
</source>
        <translation>trevalo: cannot show a window: no X server answers on display &quot;%1&quot; (DISPLAY), or it does not let this program in. Start the program in your desktop session, or set DISPLAY to a display that has an X server.
</translation>
    </message>
</context>
<context>
    <name>trevalo::app::Application</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>trevalo::ui::Cp1251LineEdit</name>
    <message>
        <source>Эти символы нельзя сохранить в списке ссылок</source>
        <translation>These characters cannot be stored in the list of links</translation>
    </message>
    <message numerus="yes">
        <source>Показаны начало и конец текста из %n символов; изменить его здесь нельзя</source>
        <extracomment>Only texts longer than 32768 characters are shortened.</extracomment>
        <translation>
            <numerusform>Showing the start and end of a text of %n character; it cannot be changed here</numerusform>
            <numerusform>Showing the start and end of a text of %n characters; it cannot be changed here</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>trevalo::ui::DeleteConfirmation</name>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Вы действительно хотите
удалить выделенную
закладку</source>
        <extracomment>Shown in three short lines, broken where the line breaks are; each must fit the window.</extracomment>
        <translation>Do you really want to
delete the selected
link</translation>
    </message>
</context>
<context>
    <name>trevalo::ui::DialogWindow</name>
    <message>
        <source>Information</source>
        <extracomment>The title bar caption of the notices and the delete confirmation.</extracomment>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>trevalo::ui::LinkEditor</name>
    <message>
        <source>Ссылка</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Имя ссылки</source>
        <translation>Link name</translation>
    </message>
    <message>
        <source>Адрес ссылки</source>
        <translation>Link address</translation>
    </message>
    <message>
        <source>Обновить ссылку</source>
        <translation>Update link</translation>
    </message>
    <message>
        <source>Добавить ссылку</source>
        <translation>Add link</translation>
    </message>
</context>
<context>
    <name>trevalo::ui::LinkPanel</name>
    <message>
        <source>Открыть меню</source>
        <translation>Open the list</translation>
    </message>
    <message>
        <source>Закрыть меню</source>
        <translation>Close the list</translation>
    </message>
    <message>
        <source>Добавить ссылку</source>
        <translation>Add link</translation>
    </message>
    <message>
        <source>Удалить ссылку</source>
        <translation>Delete link</translation>
    </message>
    <message>
        <source>Править ссылку</source>
        <translation>Edit link</translation>
    </message>
    <message>
        <source>Ссылки</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>trevalo::ui::MainWindow</name>
    <message>
        <source>Текущий каталог</source>
        <translation>Current folder</translation>
    </message>
    <message>
        <source>Запустить Блокнот</source>
        <translation>Start Notepad</translation>
    </message>
    <message>
        <source>Системный диск</source>
        <translation>System drive</translation>
    </message>
    <message>
        <source>Папка Документы</source>
        <translation>Documents folder</translation>
    </message>
    <message>
        <source>Internet Explorer</source>
        <translation>Internet Explorer</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Состояние соединения</source>
        <translation>Connection state</translation>
    </message>
    <message>
        <source>Соединение.</source>
        <translation>Connected.</translation>
    </message>
    <message>
        <source>Нет соединения.</source>
        <translation>Not connected.</translation>
    </message>
</context>
<context>
    <name>trevalo::ui::Notice</name>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Введите имя закладки и
адрес или нажмите
кнопку закрыть</source>
        <extracomment>Shown in three short lines, broken where the line breaks are; each must fit the notice.</extracomment>
        <translation>Enter the link&apos;s name and
address, or press the
close button</translation>
    </message>
    <message>
        <source>Запрос не
соответствует</source>
        <extracomment>Shown in two short lines, broken where the line break is; each must fit the notice.</extracomment>
        <translation>No link matches
the query</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>trevalo::ui::WindowSet</name>
    <message>
        <source>Перетащено ссылок: %1. В редактор взята первая.</source>
        <translation>Links dropped: %1. The editor has the first.</translation>
    </message>
</context>
</TS>
