// Four links in the file and the program not yet started, for the tests of the link panel and of
// its list and file.
#pragma once

#include <string>
#include <vector>

#include "UiFixture.h"

namespace trevalo::test {

class LinkPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        entries = {Entry("Почта", "https://mail.example/входящие"),
                   Entry("Новости", "https://news.example"),
                   Entry("Погода", "/home/user/погода.txt"), Entry("Банк", "https://bank.example")};
        WriteList(entries);
    }

    static std::vector<int> Range(int from, int to, int step) {
        std::vector<int> values;
        for (int value = from; step > 0 ? value <= to : value >= to; value += step)
            values.push_back(value);
        return values;
    }

    // Changes the file behind the program's back, so a reload shows.
    void AddToFileOnly(const std::string& entry) {
        entries.push_back(entry);
        WriteList(entries);
    }

    // The file as the program saves `entries`.
    std::string Saved() const {
        std::string bytes;
        for (const auto& entry : entries) bytes += entry + "\r\n";
        return bytes;
    }

    std::vector<std::string> entries;
};

}  // namespace trevalo::test
