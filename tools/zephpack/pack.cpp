// The package save on host bytes: the same checks, messages and placement as author mode.
#include "pack.h"

#include "builder/package_builder.h"
#include "core_text.h"
#include "host_files.h"
#include "installer_image.h"
#include "core/final_messages.h"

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

    result.progress.push_back("Getting Configuration File");
    if (config.size() > kMaxViewBytes) return Refused(result, kConfigTooLargeMessage);
    ConfigText text = SplitConfigLines(config);
    if (text.lines.size() > kMaxConfigLines) return Refused(result, kTooManyLinesMessage);
    std::vector<std::string> lines;  // trimmed, as author mode keeps them
    for (const ConfigLine& line : text.lines) lines.push_back(AsString(TrimBlanks(AsView(line.text))));
    result.progress.push_back("Installation File Retrieved");
    if (lines.size() < kMinConfigLines) return Refused(result, FinalText(Final::InvalidInstallationFile));

    View views[kMaxConfigLines];
    for (size_t i = 0; i < lines.size(); ++i) views[i] = AsView(lines[i]);
    PackageSettings settings;
    MissingItem missing;
    if (!CheckHeaderDirectives(views, settings, missing)) {
        Text<kMissingMessageSize> message;
        MissingMessage(missing, message.e());
        return Refused(result, message);
    }

    result.progress.push_back("Saving Installation Commands");
    std::string ending(kMaxInstallerLength, '\0');
    uint16_t length = 0;
    Edit block{ending.data(), &length, kMaxInstallerLength};
    // The block's lines: the three header texts, then every line from line 7 on.
    View blockLines[kMaxConfigLines];
    blockLines[0] = settings.author;
    blockLines[1] = settings.title;
    blockLines[2] = settings.destination;
    uint16_t blockCount = 3;
    for (size_t i = kHeaderLines; i < lines.size(); ++i) blockLines[blockCount++] = views[i];
    if (!BuildCommandBlock(blockLines, blockCount, block) ||
        !AppendChar(block, kTailByte) || !PackageFits(static_cast<uint32_t>(installer.size()), length))
        return Refused(result, kTooLargeMessage);
    ending.resize(length);

    char fields[kSavedFieldsSize];
    EncodeSavedFields(static_cast<uint16_t>(length - 1), settings, fields);
    // The block and the TailByte over the last byte; the fields behind the signature.
    result.installer = installer.substr(0, installer.size() - 1) + ending;
    result.installer.replace(kRecordOffset + kBlockLengthAt, kSavedFieldsSize, fields, kSavedFieldsSize);
    result.progress.push_back("Installation Commands Saved");
    result.saved = true;
    return result;
}
