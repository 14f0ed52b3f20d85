// A long Cyrillic name whose Latin form would pass the 255 bytes an ext4 name holds is cut and
// renamed, where an uncut name would be refused by the file system: a Russian one and a
// Ukrainian one.
#include <gtest/gtest.h>

#include "ui/control_ids.h"
#include "engine/random_source.h"
#include "test_support.h"

namespace {

Text Repeat(const Text& piece, int times) {
    Text out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(TranslitOnPosix, ALongNameIsCutSoThatTheFileSystemTakesIt) {
    // 204 and 206 bytes in UTF-8; the Russian and the Ukrainian spelling of щ (sch, shch).
    const struct {
        Text name;
        Text expected;
    } cases[] = {
        {Text(100, u'щ') + u".mp3", u"0417 - " + Repeat(u"sch", 81) + u".mp3"},
        {u"і" + Text(100, u'щ') + u".mp3", u"0417 - i" + Repeat(u"shch", 60) + u".mp3"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFileBytes(folder / c.name, "x");
        RecordingHost recorder;
        recorder.checked = {{IDC_MODE_RENAME, true}, {IDC_SEP_MINUS, true}, {IDC_TRANSLIT, true}};
        RandomState = StateForNextPrefix(417);
        RunOver(folder.path, recorder);
        EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{c.expected});
        EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 1 files, errors: 0\r\n");
    }
}

}  // namespace
