// Author mode's sequence on configuration lines: the directives checked, the block and the
// record fields made, every refusal named.
#include "core/author_sequence.h"

// Indexed by AuthorProgress, each ended by '|' (see NameAt).
static constexpr View kProgressLines = Lit(
    "Getting Configuration File|Installation File Retrieved|Saving Installation Commands|"
    "Installation Commands Saved|");
static_assert(NameCount(kProgressLines) == static_cast<unsigned>(AuthorProgress::Saved) + 1,
              "one text for every progress line");

View AuthorProgressText(AuthorProgress line) { return NameAt(kProgressLines, static_cast<uint8_t>(line)); }

PackageVerdict DraftPackage(View* lines, uint16_t count, Edit ending, PackageDraft& draft) {
    if (count < kMinConfigLines) return PackageVerdict::TooFewLines;
    if (!CheckHeaderDirectives(lines + 1, draft.settings, draft.missing)) return PackageVerdict::MissingDirective;
    // Slots 4 to 6 take the three header texts, so the block is slots 4 to count.
    lines[4] = draft.settings.author;
    lines[5] = draft.settings.title;
    lines[6] = draft.settings.destination;
    if (!BuildCommandBlock(lines + 4, static_cast<uint16_t>(count - 3), ending) || !AppendChar(ending, kTailByte))
        return PackageVerdict::TooLarge;
    EncodeSavedFields(static_cast<uint16_t>(*ending.n - 1), draft.settings, draft.fields);
    return PackageVerdict::Ready;
}

static_assert(kTooLargeMessage.n <= kMissingMessageSize, "every refusal fits the missing-directive message's room");

bool PackageRefusal(PackageVerdict verdict, const PackageDraft& draft, Edit out) {
    if (verdict == PackageVerdict::MissingDirective) return MissingMessage(draft.missing, out);
    return Assign(out, verdict == PackageVerdict::TooLarge ? kTooLargeMessage : FinalText(Final::InvalidInstallationFile));
}
