// OtherSideTape: what the other computer told a network battle's game, kept for its replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/WellPicture.h"

// In a network battle well 0 is played here and the other well, the rows it sends and the
// battle's end come from the other computer. The play loop asks the other side the same questions
// in the same order whenever the same keys meet the same answers, so the tape keeps the answers in
// the order they were given: each answer that is not the plain one (nothing new, the battle still
// open, no rows), with the pictures of the other well shown while it was given, after a count of
// the plain answers before it. A replay asks again and gets the same answers. Pictures are kept as
// changes from the one before.
//
// A tape is a byte (its version) and then records: a varint count of plain answers, the question
// (a byte), a varint count of pictures, each picture (a byte saying which parts changed, then the
// changed cells as a varint count of index and code pairs in rising order, the piece's five bytes,
// the panel's level, hazard and varint lines), and the answer as a varint.
class OtherSideTape {
  public:
    enum class Ask : uint8_t { Refresh, Decided, TakeRows, ReportGoal, ReportTopOut };
    struct Answer {
        std::vector<WellPicture> pictures;
        int32_t value = 0;
    };
    // The most rows one answer may hand over, and the largest decision.
    static constexpr uint32_t MAX_ROWS = 1024;
    static constexpr uint32_t MAX_DECISION = 3;

    // Notes the answers of one game as they are given.
    class Writer {
      public:
        Writer();
        // A picture of the other well shown while the question under way is answered.
        void Show(const WellPicture& picture) { shown_.push_back(picture); }
        // The answer to a question, closing it.
        void Note(Ask ask, int32_t value);
        // The tape as it stands; the plain answers after the last other one need not be kept.
        const std::string& Bytes() const { return bytes_; }

      private:
        std::string bytes_;
        std::vector<WellPicture> shown_;
        WellPicture last_;
        uint32_t plain_ = 0;
    };

    // Hands the answers of a tape out again; a question the tape did not expect there makes it
    // Strayed, and is answered plainly.
    class Reader {
      public:
        explicit Reader(std::string bytes);
        Answer Next(Ask ask);
        // Every answer handed out, each to the question it was given to.
        bool Spent() const { return !strayed_ && plain_ == 0 && at_ == bytes_.size(); }
        bool Strayed() const { return strayed_; }

      private:
        std::string bytes_;
        size_t at_ = 1;
        // Whether the plain answers before the record at at_ are counted in plain_.
        bool counted_ = false;
        uint32_t plain_ = 0;
        bool strayed_ = false;
        WellPicture last_;
    };

    // Whether bytes are a tape as a Writer makes it: every record whole, every question, answer
    // and picture within its bounds, and nothing after the last record.
    static bool Sound(const std::string& bytes);
};
