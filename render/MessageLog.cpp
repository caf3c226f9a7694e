/*
 * Keeps a fixed array of log lines, newest first, shifting older lines down on each push and
 * stamping each with the clock's time. ageLog empties lines past their lifetime and reports
 * whether anything changed since its previous call, so the caller redraws only then. layout walks
 * from oldest to newest, folds a long line's blank follower row into its wrap, then drops the
 * oldest lines until the rows fit.
 */
#include "render/MessageLog.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Text.h"

namespace kv {

void MessageLog::push(Colour colour, std::string_view text, uint32_t now) {
    // Each line moves one place down, so the line at kLines - 1 is overwritten and lost.
    for (int i = kLines - 1; i > 0; --i)
        lines_[i] = std::move(lines_[i - 1]);
    lines_[0] = {cp932Truncate(text, kTextBytes - 1), colour, now};
}

void MessageLog::addLogLine(Colour colour, std::string_view text) {
    uint32_t now = clock_.now();
    // A long line is pushed as itself and then a blank row, so the line before it stays.
    push(colour, text, now);
    if (text.size() > kWrapBytes)
        push(colour, " ", now);
    changed_ = true;
}

bool MessageLog::ageLog() {
    uint32_t now = clock_.now();
    bool changed = changed_;
    changed_ = false;
    for (Line& l : lines_)
        if (!l.text.empty() && now - l.time >= kLifeMs) {
            l = {};
            changed = true;
        }
    return changed;
}

std::vector<MessageLog::Placed>
MessageLog::layout(int rowsFit, const std::function<int(std::string_view)>& rowsOf) const {
    struct Taken {
        int line, rows;
    };
    std::vector<Taken> taken;
    int spill = 0; // rows under the last line that its wrap already fills
    for (int i = kLines - 1; i >= 0; --i) {
        const std::string& text = lines_[i].text;
        if (text.empty())
            continue;
        // A line wrapping into 2 rows sets spill to 1, so the " " pushed after it, which is
        // visited next, is skipped instead of taking a row of its own.
        if (text == " " && spill > 0) {
            --spill;
            continue;
        }
        const int rows = std::max(1, rowsOf(text));
        taken.push_back({i, rows});
        spill = rows - 1;
    }
    int total = 0;
    for (const Taken& t : taken)
        total += t.rows;
    size_t first = 0;
    // With rowsFit 4 and rows {2, 1, 2}, oldest first, the total is 5; dropping the oldest leaves
    // 3, placed at rows 0 and 2.
    while (total > rowsFit && first < taken.size())
        total -= taken[first++].rows;
    std::vector<Placed> placed;
    int row = 0;
    for (size_t i = first; i < taken.size(); ++i) {
        placed.push_back({taken[i].line, row});
        row += taken[i].rows;
    }
    return placed;
}

int MessageLog::usedLines() const {
    int n = 0;
    for (const Line& l : lines_)
        n += !l.text.empty();
    return n;
}

} // namespace kv
