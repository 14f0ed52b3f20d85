#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_support.h"

namespace {

struct SplitCase {
    const wchar_t* commandLine;
    int keepQuotes;
    uint32_t count;
    std::vector<std::wstring> items;
};

std::vector<std::wstring> Items(const ArgumentList& list) {
    std::vector<std::wstring> items;
    for (uint32_t i = 0; i < list.count && list.items[i]; ++i) items.push_back(list.items[i]);
    return items;
}

const SplitCase kSplitCases[] = {
    // A quoted program path and one quoted folder path.
    {LR"("C:\Program Files\korvane.exe" "D:\My Music")", 0, 2, {LR"(C:\Program Files\korvane.exe)", LR"(D:\My Music)"}},
    // An unquoted path with a blank splits at the blank.
    {LR"(korvane.exe D:\My Music)", 0, 3, {L"korvane.exe", LR"(D:\My)", L"Music"}},
    // A quote joins the quoted stretch to the letters before it; the closing quote ends the argument.
    {LR"(prog ab"c d"ef)", 0, 3, {L"prog", L"abc d", L"ef"}},
    {LR"("a"b)", 0, 2, {L"a", L"b"}},
    // Two quotes in a row: an empty argument, counted, and items ends before it.
    {LR"(prog "" next)", 0, 3, {L"prog"}},
    {LR"(prog "")", 0, 2, {L"prog"}},
    // A blank at the very start gives an empty first argument: items stays empty.
    {LR"( prog arg)", 0, 3, {}},
    {L"   ", 0, 1, {}},
    // Runs of blanks and tabs are one separator; blanks at the end add nothing.
    {L"prog \t  a\t\t b  \t ", 0, 3, {L"prog", L"a", L"b"}},
    // Any character but a blank, a quote or a zero belongs to an argument.
    {L"prog a|b<c>\x00e9\x0416\n\r;", 0, 2, {L"prog", L"a|b<c>\x00e9\x0416\n\r;"}},
    // An empty command line.
    {L"", 0, 0, {}},
    {L"prog", 0, 1, {L"prog"}},
    // An unmatched quote runs to the end.
    {LR"(prog "D:\My Music)", 0, 2, {L"prog", LR"(D:\My Music)"}},
    {LR"(prog "D:\My Music  )", 0, 2, {L"prog", L"D:\\My Music  "}},
    // An opening quote with nothing after it adds no argument.
    {LR"(prog ")", 0, 1, {L"prog"}},
    // Kept quotes.
    {LR"(prog "a b" c"d")", 1, 3, {L"prog", LR"("a b")", LR"(c"d")"}},
    {LR"(prog "" x)", 1, 3, {L"prog", LR"("")", L"x"}},
    // A kept quote that opens nothing is stored but not counted, and does not reach items.
    {LR"(prog ")", 1, 1, {L"prog"}},
};

TEST(SplitCommandLine, FollowsTheArgumentRules) {
    for (const SplitCase& c : kSplitCases) {
        ArgumentList list{};
        SplitCommandLineText(list, c.commandLine, c.keepQuotes);
        SCOPED_TRACE(Narrow(c.commandLine) + " keepQuotes " + std::to_string(c.keepQuotes));
        EXPECT_EQ(list.count, c.count);
        EXPECT_EQ(Items(list), c.items);
        for (uint32_t i = uint32_t(c.items.size()); i < list.count; ++i) EXPECT_EQ(list.items[i], nullptr);
    }
}

TEST(SplitCommandLine, StorageHoldsEveryTextAndAClosingEmptyOne) {
    ArgumentList list{};
    SplitCommandLineText(list, LR"(prog "" b)", 0);
    const wchar_t expected[] = {L'p', L'r', L'o', L'g', 0, 0, L'b', 0, 0};
    EXPECT_EQ(std::wstring(list.storage, list.storage + 9), std::wstring(expected, expected + 9));
}

TEST(SplitCommandLine, TakesCommandLinesLongerThanTheClassicWorkArea) {
    // 5000 units of text in one argument, and 3000 empty quoted arguments with kept quotes,
    // which write more units than they read.
    std::wstring longArgument(5000, L'x');
    ArgumentList list{};
    SplitCommandLineText(list, (L"prog " + longArgument + L" tail").c_str(), 0);
    EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"prog", longArgument, L"tail"}));

    std::wstring quotes;
    for (int i = 0; i < 3000; ++i) quotes += L"\"\"";
    SplitCommandLineText(list, quotes.c_str(), 1);
    EXPECT_EQ(list.count, 3000u);
    ASSERT_EQ(Items(list).size(), 3000u);
    EXPECT_EQ(Items(list).back(), L"\"\"");
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

TEST(SplitCommandLine, ReadsTheProcessCommandLine) {
    ArgumentList list{};
    SplitCommandLine(list, 0);
    ArgumentList direct{};
    SplitCommandLineText(direct, GetCommandLineW(), 0);
    ASSERT_GE(list.count, 1u);
    EXPECT_EQ(Items(list), Items(direct));
}

}  // namespace
