// The other side's tape: answers and pictures read back in order, and every tape it refuses.
#include "score/OtherSideTape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ask = OtherSideTape::Ask;

WellPicture Picture(uint8_t cell, int8_t y, int32_t lines) {
    WellPicture picture;
    picture.cells[0] = cell;
    picture.cells[199] = 17;
    picture.type = 3;
    picture.turn = 2;
    picture.x = -2;
    picture.y = y;
    picture.next = 6;
    picture.level = 9;
    picture.hazard = 5;
    picture.lines = lines;
    return picture;
}

// A game's worth of questions: plain answers, pictures while refreshing and while an end was
// agreed, rows, a decision.
std::string SomeTape() {
    OtherSideTape::Writer tape;
    tape.Note(Ask::Refresh, 0);
    tape.Note(Ask::Decided, 0);
    tape.Show(Picture(1, 5, 0));
    tape.Note(Ask::Refresh, 1);
    tape.Note(Ask::TakeRows, 0);
    tape.Note(Ask::TakeRows, 4);
    tape.Show(Picture(8, 23, 2));
    tape.Show(Picture(8, 1, WellPicture::MAX_LINES));
    tape.Note(Ask::ReportTopOut, 1);
    tape.Note(Ask::Decided, 1);
    tape.Note(Ask::Refresh, 0);
    return tape.Bytes();
}

TEST(OtherSideTape, AnswersAndPicturesComeBackInTheOrderGiven) {
    const std::string bytes = SomeTape();
    ASSERT_TRUE(OtherSideTape::Sound(bytes));
    OtherSideTape::Reader tape(bytes);
    EXPECT_EQ(tape.Next(Ask::Refresh).value, 0);
    EXPECT_EQ(tape.Next(Ask::Decided).value, 0);
    const OtherSideTape::Answer shown = tape.Next(Ask::Refresh);
    EXPECT_EQ(shown.value, 1);
    EXPECT_EQ(shown.pictures, (std::vector<WellPicture>{Picture(1, 5, 0)}));
    EXPECT_EQ(tape.Next(Ask::TakeRows).value, 0);
    EXPECT_EQ(tape.Next(Ask::TakeRows).value, 4);
    const OtherSideTape::Answer end = tape.Next(Ask::ReportTopOut);
    EXPECT_EQ(end.value, 1);
    EXPECT_EQ(end.pictures,
              (std::vector<WellPicture>{Picture(8, 23, 2), Picture(8, 1, WellPicture::MAX_LINES)}));
    EXPECT_FALSE(tape.Spent());
    EXPECT_EQ(tape.Next(Ask::Decided).value, 1);
    EXPECT_TRUE(tape.Spent());
    // Past its end the tape answers plainly: the plain answers after the last are not kept.
    EXPECT_EQ(tape.Next(Ask::Refresh).value, 0);
    EXPECT_TRUE(tape.Spent());
}

// A replay that asks what the game did not ask has left the game: it is told plainly and is no match.
TEST(OtherSideTape, AQuestionOutOfTurnStrays) {
    for (const Ask wrong : {Ask::ReportGoal, Ask::Decided}) {
        OtherSideTape::Reader tape(SomeTape());
        tape.Next(Ask::Refresh);
        tape.Next(Ask::Decided);
        const OtherSideTape::Answer answer = tape.Next(wrong);
        EXPECT_EQ(answer.value, 0);
        EXPECT_TRUE(answer.pictures.empty());
        EXPECT_TRUE(tape.Strayed());
        EXPECT_FALSE(tape.Spent());
    }
    // A report is never a plain answer.
    OtherSideTape::Reader tape(SomeTape());
    tape.Next(Ask::ReportGoal);
    EXPECT_TRUE(tape.Strayed());
}

// A tape of one record: no plain answers, the question, one picture and the answer.
std::string Record(uint8_t ask, const std::string& picture, uint8_t value) {
    return std::string("\x01\x00", 2) + std::string(1, static_cast<char>(ask)) + "\x01" + picture +
           std::string(1, static_cast<char>(value));
}

// A refresh that showed count pictures, none of them changing anything.
std::string Unchanged(uint32_t count) {
    std::string bytes("\x01\x00\x00", 3);
    uint32_t rest = count;
    for (; rest >= 0x80; rest >>= 7)
        bytes.push_back(static_cast<char>((rest & 0x7F) | 0x80));
    bytes.push_back(static_cast<char>(rest));
    return bytes + std::string(count, '\0') + "\x01";
}

TEST(OtherSideTape, TapesNoWriterMakesAreRefused) {
    const std::string piece("\x02\x03\x02\x01\x05\x06", 6);
    ASSERT_TRUE(OtherSideTape::Sound(Record(0, piece, 1)));
    ASSERT_TRUE(OtherSideTape::Sound(Unchanged(4096)));
    // Cells alone, before any piece arrived.
    ASSERT_TRUE(OtherSideTape::Sound(Record(0, std::string("\x01\x02\x00\x01\x05\x08", 6), 1)));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another version", std::string("\x02", 1)},
        {"an unknown question", Record(5, piece, 0)},
        {"cut in a picture", Record(0, piece, 1).substr(0, 7)},
        {"cut before the answer", Record(0, piece, 1).substr(0, 10)},
        {"an unknown part", Record(0, std::string("\x08", 1), 1)},
        {"no cells in a change of cells", Record(0, std::string("\x01\x00", 2), 1)},
        {"cells not rising", Record(0, std::string("\x01\x02\x05\x01\x05\x02", 6), 1)},
        {"a cell past the well", Record(0, std::string("\x01\x01\xc8\x01", 4), 1)},
        {"a cell code no well has", Record(0, std::string("\x01\x01\x00\x09", 4), 1)},
        {"a piece type past 6", Record(0, std::string("\x02\x07\x00\x01\x05\x00", 6), 1)},
        {"a piece below the well", Record(0, std::string("\x02\x00\x00\x01\x00\x00", 6), 1)},
        {"a level past 9", Record(0, std::string("\x04\x0a\x00\x00", 4), 1)},
        {"more lines than a panel shows", Record(0, std::string("\x04\x00\x00\xc0\x84\x3d", 6), 1)},
        {"a refresh answering 2", Record(0, piece, 2)},
        {"a decision past 3", Record(1, piece, 4)},
        {"more pictures than an answer may show", Unchanged(4097)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(OtherSideTape::Sound(c.bytes)) << c.name;
}

} // namespace
