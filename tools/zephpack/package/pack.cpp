// The package save on host bytes: author mode's own sequence, then the save's placement.
#include "pack.h"

#include "core/author_sequence.h"
#include "core/config_lines.h"
#include "core_text.h"
#include "host_files.h"
#include "installer_image.h"

namespace {

PackResult Refused(PackResult result, View message) {
    result.message = AsString(message);
    return result;
}

}  // namespace

PackResult PackInstaller(const std::string& installer, const std::string& config) {
    PackResult result;
    // Start-up decodes the record before it looks at "/C": no signature, no save.
    InstallerImage image;
    ReadInstallerImage(installer, image);
    if (!image.hasRecord || installer.size() <= kRecordOffset + kRecordSize)
        return Refused(result, FinalText(Final::InvalidInstallationFile));

    result.progress.push_back(AsString(AuthorProgressText(AuthorProgress::Getting)));
    std::string arena;
    View lines[kMaxConfigLines + 1];
    uint16_t count = 0;
    ConfigRead read = ReadConfigAsInstaller(config, arena, lines, count);
    if (read != ConfigRead::Ok) return Refused(result, ConfigReadMessage(read));
    result.progress.push_back(AsString(AuthorProgressText(AuthorProgress::Retrieved)));

    std::string ending(kMaxInstallerLength, '\0');
    uint16_t endingLength = 0;
    PackageDraft draft;
    PackageVerdict verdict = DraftPackage(lines, count, Edit{ending.data(), &endingLength, kMaxInstallerLength}, draft);
    if (PrintsSaving(verdict)) result.progress.push_back(AsString(AuthorProgressText(AuthorProgress::Saving)));
    if (verdict == PackageVerdict::Ready && !PackageFits(static_cast<uint32_t>(installer.size()), endingLength))
        verdict = PackageVerdict::TooLarge;
    if (verdict != PackageVerdict::Ready) {
        Text<kMissingMessageSize> message;
        (void)PackageRefusal(verdict, draft, message.e());  // its room is kMissingMessageSize
        return Refused(result, message);
    }
    ending.resize(endingLength);

    // The block and the TailByte over the last byte; the fields behind the signature.
    result.installer = installer.substr(0, installer.size() - 1) + ending;
    result.installer.replace(kRecordOffset + kBlockLengthAt, kSavedFieldsSize, draft.fields, kSavedFieldsSize);
    result.progress.push_back(AsString(AuthorProgressText(AuthorProgress::Saved)));
    result.saved = true;
    return result;
}
