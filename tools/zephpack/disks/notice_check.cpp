// README.SIF on disk 1 as the notice treats it: listed only through L.COM or L.EXE, never when bypassed.
#include "notice_check.h"

#include "core/header_lines.h"
#include "core/notice_files.h"
#include "core_text.h"
#include "warning_codes.h"

namespace {

// Works out whether the notice would ever show README.SIF from disk 1, and warns on the bypass
// line when it would not. Both functions end at once, with no result, when disk 1 has no
// README.SIF.
const std::string kReadme = AsString(kReadmeFile);
constexpr size_t kBypassLine = HeaderLineNumber(HeaderLine::Bypass);
constexpr size_t kBypassKeyword = HeaderKeywordLength(HeaderLine::Bypass);

}  // namespace

std::string NoticeLister(const DiskSet& set) {
    if (!set.Find(1, kReadme)) return "";
    for (View name : {kListerCom, kListerExe})
        if (set.Find(1, AsString(name))) return AsString(name);
    return "";
}

void CheckNoticeFiles(const DiskSet& set, bool bypass, size_t lead, std::vector<Problem>& problems) {
    if (!set.Find(1, kReadme)) return;
    std::string text;
    // Bypass is tested first because no lister helps then; at most one of the two reasons is
    // given.
    if (bypass)
        text = "@BYPASS@TRUE skips the notice, so README.SIF on disk 1 is never shown; write @BYPASS@FALSE to "
               "show it before the installation screen";
    else if (NoticeLister(set).empty())
        text = "README.SIF is on disk 1, but neither L.COM nor L.EXE is beside it: the notice shows README.SIF "
               "only through that lister, so it is never shown (the notice goes on with ZEPHREAD or the "
               "built-in warning); put the lister on disk 1, or show the text as ZEPHREAD";
    // The column counts the blanks and the keyword: `lead` 2 and a keyword of 8 characters give
    // 11.
    if (!text.empty())
        problems.push_back({kBypassLine, lead + kBypassKeyword + 1, false, text, "", warning::kReadmeUnseen});
}
