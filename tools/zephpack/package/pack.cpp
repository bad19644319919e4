// The package save on host bytes: author mode's own sequence, then the save's placement.
#include "pack.h"

#include "core/author_sequence.h"
#include "core/config_lines.h"
#include "core_text.h"
#include "config_text.h"
#include "installer_image.h"

namespace {

// The host's part of author mode: the progress lines and the refusal kept as text, the
// configuration from memory, the ending in a string, the save onto a copy of the installer's bytes.
struct HostAuthor {
    const std::string& installer;
    const std::string& config;
    PackResult& result;
    std::string arena, ending = std::string(kMaxInstallerLength, '\0');

    void Progress(AuthorProgress line) { result.progress.push_back(AsString(AuthorProgressText(line))); }
    ConfigRead Read(View (&lines)[kMaxConfigLines + 1], uint16_t& count) {
        return ReadConfigAsInstaller(config, arena, lines, count);
    }
    Edit Ending(uint16_t& length) { return Edit{ending.data(), &length, kMaxInstallerLength}; }
    bool Fits(uint16_t length) { return PackageFits(static_cast<uint32_t>(installer.size()), length); }
    void Refuse(ConfigRead read) { result.message = AsString(ConfigReadMessage(read)); }
    void Refuse(PackageVerdict verdict, const PackageDraft& draft) {
        Text<kMissingMessageSize> message;
        (void)PackageRefusal(verdict, draft, message.e());  // its room is kMissingMessageSize
        result.message = AsString(message);
    }
    // The block and the TailByte over the last byte; the fields behind the signature.
    bool Save(View block, const char (&fields)[kSavedFieldsSize]) {
        result.installer = installer.substr(0, EndingPosition(static_cast<uint32_t>(installer.size())) - 1) +
                           AsString(block);
        result.installer.replace(kSavedFieldsPosition - 1, kSavedFieldsSize, fields, kSavedFieldsSize);
        return result.saved = true;
    }
};

}  // namespace

PackResult PackInstaller(const std::string& installer, const std::string& config) {
    PackResult result;
    // Start-up decodes the record before it looks at "/C": no signature, no save.
    InstallerImage image;
    ReadInstallerImage(installer, image);
    if (!image.hasRecord || !SavesInto(static_cast<uint32_t>(installer.size()))) {
        result.message = AsString(FinalText(Final::InvalidInstallationFile));
        return result;
    }
    HostAuthor author{installer, config, result};
    View lines[kMaxConfigLines + 1];
    RunAuthorMode(author, lines);
    return result;
}
