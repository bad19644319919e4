// Floppy images through mtools (mformat, mmd, mcopy, mdir, minfo) and dosfstools (fsck.fat).
#include "floppy_images.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/archive_lines.h"
#include "core_text.h"
#include "disk_room.h"
#include "dos_patterns.h"
#include "floppy_formats.h"
#include "host_process.h"

namespace fs = std::filesystem;

namespace {

// mtools writes DOS names only, and reads no configuration of the user's that could change that.
const std::vector<std::string> kMtoolsEnvironment = {"MTOOLS_NO_VFAT=1", "MTOOLS_SKIP_CHECK=1", "MTOOLS_LOWER_CASE=0",
                                                     "MTOOLSRC=/dev/null"};

struct Tools {
    std::string mformat, mmd, mcopy, mdir, minfo, fsck;

    bool Find(std::string& failure) {
        struct Need {
            std::string* path;
            const char* name;
            const char* package;
        } needs[] = {{&mformat, "mformat", "mtools"}, {&mmd, "mmd", "mtools"},     {&mcopy, "mcopy", "mtools"},
                     {&mdir, "mdir", "mtools"},       {&minfo, "minfo", "mtools"}, {&fsck, "fsck.fat", "dosfstools"}};
        for (Need& need : needs) {
            *need.path = FindProgram(need.name);
            if (need.path->empty()) {
                failure = std::string("zephpack disks needs ") + need.name + " (apt-get install " + need.package + ")";
                return false;
            }
        }
        return true;
    }
};

ProcessResult Mtools(const std::string& tool, std::vector<std::string> args) {
    args.insert(args.begin(), tool);
    return RunProgram(args, kMtoolsEnvironment, true);
}

std::string DosTarget(const std::string& path) {
    std::string target = "::/" + path;
    for (char& c : target)
        if (c == '\\') c = '/';
    return target;
}

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no message" : line;
}

// The digits of the first line that holds `label` ("362 496 bytes free", "cluster size: 2 sectors").
bool NumberOn(const std::string& text, const std::string& label, uint64_t& value) {
    size_t at = text.find(label);
    if (at == std::string::npos) return false;
    size_t start = text.rfind('\n', at), end = text.find('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    end = end == std::string::npos ? text.size() : end;
    std::string digits;
    for (size_t i = start; i < end; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    if (digits.empty()) return false;
    value = std::stoull(digits);
    return true;
}

// A volume serial number that differs from disk to disk, so that DOS can tell the disks apart,
// and from build to build of other files (FNV-1a over the label and the names and sizes).
std::string Serial(const Disk& disk, const std::string& label) {
    uint32_t hash = 2166136261u;
    auto mix = [&](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    };
    mix(label + "#" + std::to_string(disk.number));
    for (const DiskEntry& e : disk.entries) mix(e.path + "=" + std::to_string(e.size));
    char text[9];
    std::snprintf(text, sizeof text, "%08X", hash);
    return text;
}

}  // namespace

bool FloppySize(int kb) { return EmptyFloppyBytes(kb) != 0; }

int FloppyKb(const std::string& given) {
    bool digits = !given.empty() && given.size() <= 4 && given.find_first_not_of("0123456789") == std::string::npos;
    int kb = digits ? std::stoi(given) : 0;
    return FloppySize(kb) ? kb : 0;
}

bool DiskLabel(const std::string& prefix, int number, std::string& label, std::string& why) {
    label = DosUpper(prefix) + std::to_string(number);
    if (label.size() > kMaxLabelLength) {
        why = "the label " + label + " has " + std::to_string(label.size()) + " characters; a DOS label holds " +
              std::to_string(kMaxLabelLength);
        return false;
    }
    for (char c : label) {
        std::string probe = c == ' ' ? "A" : std::string(1, c), ignored;
        if (!ValidDosName(probe, ignored)) {
            why = std::string("a DOS label cannot hold \"") + c + "\"";
            return false;
        }
    }
    if (label[0] == ' ') {
        why = "a DOS label does not begin with a blank";
        return false;
    }
    return true;
}

bool BuildImages(const DiskSet& set, const std::string& installer, int kb, const std::string& labelPrefix,
                 const std::string& folder, std::vector<BuiltImage>& built, std::vector<Problem>& problems,
                 std::string& failure) {
    Tools tools;
    if (!tools.Find(failure)) return false;
    size_t before = problems.size();
    std::string installerFile = (fs::path(folder) / "installer.bin").string();
    {
        std::ofstream out(installerFile, std::ios::binary);
        out.write(installer.data(), static_cast<std::streamsize>(installer.size()));
        if (!out) {
            failure = "cannot write " + installerFile;
            return false;
        }
    }
    for (const Disk& disk : set.disks) {
        BuiltImage image;
        image.path = (fs::path(folder) / ("DISK" + std::to_string(disk.number) + ".IMG")).string();
        std::string why;
        DiskLabel(labelPrefix, disk.number, image.label, why);
        ProcessResult made = Mtools(tools.mformat, {"-C", "-i", image.path, "-f", std::to_string(kb), "-v", image.label,
                                                    "-N", Serial(disk, image.label), "::"});
        ProcessResult info = Mtools(tools.minfo, {"-i", image.path, "::"});
        uint64_t sector = 0, perCluster = 0;
        if (made.code != 0 || !NumberOn(info.output, "sector size", sector) ||
            !NumberOn(info.output, "cluster size", perCluster)) {
            failure = "mformat could not make " + image.path + ": " + FirstLine(made.output + info.output);
            return false;
        }
        const uint64_t cluster = sector * perCluster;
        // The label file INSERT reads where DOS reports no label (DOSBox for a floppy image),
        // written first, so that the room each file finds counts it.
        std::string labelFile = (fs::path(folder) / "label.bin").string();
        std::ofstream(labelFile, std::ios::binary) << image.label << "\r\n";
        ProcessResult labelled =
            Mtools(tools.mcopy, {"-i", image.path, labelFile, DosTarget(AsString(kLabelFileName))});
        fs::remove(labelFile);
        if (labelled.code != 0) {
            failure = "mcopy could not write " + AsString(kLabelFileName) + " onto " + image.path + ": " +
                      FirstLine(labelled.output);
            return false;
        }
        for (const DiskEntry& entry : disk.entries) {
            std::string shown = ShownEntry(entry);
            std::string where = "DISK" + std::to_string(disk.number);
            if (entry.folder) {
                ProcessResult done = Mtools(tools.mmd, {"-i", image.path, DosTarget(entry.path)});
                if (done.code != 0)
                    problems.push_back(
                        {0, 0, true, "the folder cannot be made on " + where + ": " + FirstLine(done.output), shown});
                continue;
            }
            uint64_t free = 0;
            NumberOn(Mtools(tools.mdir, {"-i", image.path, "::/"}).output, "bytes free", free);
            uint64_t needs = (entry.size + cluster - 1) / cluster * cluster;
            if (needs > free) {
                problems.push_back(
                    {0, 0, true, NoRoomText(entry.size, disk.number, kb, free, needs, cluster), shown});
                continue;
            }
            std::string from = entry.host.empty() ? installerFile : entry.host;
            if (entry.archive) {
                // The archive made of the folder, with the folder's time.
                from = (fs::path(folder) / "archive.bin").string();
                std::ofstream out(from, std::ios::binary);
                out.write(entry.content.data(), static_cast<std::streamsize>(entry.content.size()));
                if (!out.flush()) {
                    failure = "cannot write " + from;
                    return false;
                }
                std::error_code ignored;
                fs::last_write_time(from, fs::last_write_time(entry.host, ignored), ignored);
            }
            ProcessResult done = Mtools(tools.mcopy, {"-m", "-i", image.path, from, DosTarget(entry.path)});
            if (entry.archive) fs::remove(from);
            if (done.code != 0) {
                problems.push_back(
                    {0, 0, true, "cannot be copied onto " + where + ": " + FirstLine(done.output), shown});
                continue;
            }
            ++image.files;
            image.bytes += entry.size;
        }
        NumberOn(Mtools(tools.mdir, {"-i", image.path, "::/"}).output, "bytes free", image.free);
        ProcessResult sound = RunProgram({tools.fsck, "-n", image.path}, {}, true);
        if (sound.code != 0)
            problems.push_back({0, 0, true, "dosfsck finds the image unsound: " + FirstLine(sound.output), image.path});
        built.push_back(image);
    }
    fs::remove(installerFile);
    return problems.size() == before;
}
