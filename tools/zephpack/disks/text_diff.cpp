// A unified diff of two files: the longest common run of lines kept, the rest removed and added.
#include "text_diff.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The table of the longest common subsequence takes (n+1)*(m+1) cells; past this many the
// differing middle is shown as removed and added whole (still a true diff, only a longer one).
constexpr size_t kMostCells = 4000000;
constexpr size_t kContext = 3;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string Shown(const std::string& line) {
    std::string body = line;
    bool ended = !body.empty() && body.back() == '\n';
    if (ended) body.pop_back();
    if (ended && !body.empty() && body.back() == '\r') body.pop_back();
    std::string out;
    for (unsigned char c : body) {
        char escape[8];
        if (c >= 0x80) {
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else if (c < 0x20 && c != '\t') {
            out += '^';
            out += static_cast<char>(c + 0x40);
        } else {
            out += static_cast<char>(c);
        }
    }
    return ended ? out : out + "\n\\ No newline at end of file";
}

enum class Op { Keep, Remove, Add };
struct Edit {
    Op op;
    size_t a, b;  // the line in before (Keep, Remove) and in after (Keep, Add)
};

std::vector<Edit> Edits(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    size_t n = a.size() - head - tail, m = b.size() - head - tail;
    std::vector<Edit> edits;
    for (size_t i = 0; i < head; ++i) edits.push_back({Op::Keep, i, i});
    if ((n + 1) * (m + 1) <= kMostCells) {
        // common[i][j]: the longest common run of a[head+i..] and b[head+j..] in the middle.
        std::vector<uint32_t> common((n + 1) * (m + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint32_t& { return common[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j])
                edits.push_back({Op::Keep, head + i++, head + j++});
            else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1)))
                edits.push_back({Op::Remove, head + i++, head + j});
            else
                edits.push_back({Op::Add, head + i, head + j++});
        }
    } else {
        for (size_t i = 0; i < n; ++i) edits.push_back({Op::Remove, head + i, head});
        for (size_t j = 0; j < m; ++j) edits.push_back({Op::Add, head + n, head + j});
    }
    for (size_t k = 0; k < tail; ++k) edits.push_back({Op::Keep, head + n + k, head + m + k});
    return edits;
}

std::string Range(size_t first, size_t count) {
    // Unified diffs number a range of no lines by the line before it.
    return std::to_string(count ? first + 1 : first) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeName,
                        const std::string& afterName, const std::string& indent) {
    if (before == after) return "";
    if (before.find('\0') != std::string::npos || after.find('\0') != std::string::npos) {
        size_t first = 0;
        while (first < before.size() && first < after.size() && before[first] == after[first]) ++first;
        return indent + "binary: " + beforeName + " has " + std::to_string(before.size()) + " bytes, " + afterName +
               " " + std::to_string(after.size()) + "; they differ from byte " + std::to_string(first) +
               " on (counted from 0)\n";
    }
    std::vector<std::string> a = Lines(before), b = Lines(after);
    std::vector<Edit> edits = Edits(a, b);
    std::string out = indent + "--- " + beforeName + "\n" + indent + "+++ " + afterName + "\n";
    for (size_t k = 0; k < edits.size();) {
        if (edits[k].op == Op::Keep) {
            ++k;
            continue;
        }
        // A hunk: from kContext lines before this change to kContext after the last change that
        // follows within twice that.
        size_t start = k >= kContext ? k - kContext : 0, end = k;
        for (size_t keeps = 0; end < edits.size() && keeps <= 2 * kContext; ++end)
            keeps = edits[end].op == Op::Keep ? keeps + 1 : 0;
        while (end > k && edits[end - 1].op == Op::Keep) --end;
        end = std::min(edits.size(), end + kContext);
        size_t aCount = 0, bCount = 0;
        for (size_t e = start; e < end; ++e) {
            aCount += edits[e].op != Op::Add;
            bCount += edits[e].op != Op::Remove;
        }
        out += indent + "@@ -" + Range(edits[start].a, aCount) + " +" + Range(edits[start].b, bCount) + " @@\n";
        for (size_t e = start; e < end; ++e) {
            const Edit& edit = edits[e];
            const std::string& line = edit.op == Op::Add ? b[edit.b] : a[edit.a];
            std::string shown = Shown(line);
            for (size_t cut = 0; (cut = shown.find('\n', cut)) != std::string::npos; cut += 1 + indent.size())
                shown.replace(cut, 1, "\n" + indent);
            out += indent + (edit.op == Op::Keep ? " " : edit.op == Op::Remove ? "-" : "+") + shown + "\n";
        }
        k = end;
    }
    return out;
}
