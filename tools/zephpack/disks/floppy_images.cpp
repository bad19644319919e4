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

    // Looks for the programs in the order of the table and stops at the first one missing, which
    // leaves the paths after it empty. The paths may be used only after this returns true.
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
    // The program itself goes first in the argument list, before its options.
    args.insert(args.begin(), tool);
    return RunProgram(args, kMtoolsEnvironment, true);
}

std::string DosTarget(const std::string& path) {
    // "::" is mtools' name for the image given with -i, so "HARD\X" becomes "::/HARD/X".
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
    // Finds the line around the label: from after the line break before it, or the start of the
    // text, to the next line break or the end of the text.
    size_t start = text.rfind('\n', at), end = text.find('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    end = end == std::string::npos ? text.size() : end;
    // All digits of the line are run together, so "362 496 bytes free" is 362496. The line must
    // therefore hold one number only; a second one would be joined to the first.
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
    // The serial depends on nothing but the label, the disk's number and the entries' paths and
    // sizes, so the same disk gets the same serial in each build. A change in a file's bytes that
    // keeps its size does not alter it.
    uint32_t hash = 2166136261u;
    auto mix = [&](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    };
    mix(label + "#" + std::to_string(disk.number));
    for (const DiskEntry& e : disk.entries) mix(e.path + "=" + std::to_string(e.size));
    // Eight hexadecimal digits and the closing null.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", hash);
    return text;
}

}  // namespace

// The format table is the only list of sizes: 720 gives 730112 and passes, 800 is not in it, gives
// 0 and is refused.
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

namespace {

// The images of one set, made one after the other in zephpack's own folder.
class ImageBuilder {
public:
    ImageBuilder(const Tools& tools, const std::string& folder, int kb, std::vector<Problem>& problems,
                 std::string& failure)
        : tools_(tools), folder_(folder), kb_(kb), problems_(problems), failure_(failure) {}

    // The packed installer as a host file, for mcopy.
    bool WriteInstaller(const std::string& installer) {
        installerFile_ = (fs::path(folder_) / "installer.bin").string();
        std::ofstream out(installerFile_, std::ios::binary);
        out.write(installer.data(), static_cast<std::streamsize>(installer.size()));
        if (!out) failure_ = "cannot write " + installerFile_;
        return static_cast<bool>(out);
    }
    ~ImageBuilder() {
        if (!installerFile_.empty()) fs::remove(installerFile_);
    }

    // The disk's image, formatted, labelled, its label file first and then every entry; false
    // when nothing more can be made (`failure` says why).
    bool Build(const Disk& disk, const std::string& labelPrefix, BuiltImage& image) {
        image.path = (fs::path(folder_) / ("DISK" + std::to_string(disk.number) + ".IMG")).string();
        std::string why;
        DiskLabel(labelPrefix, disk.number, image.label, why);
        if (!Format(disk, image) || !WriteLabelFile(image)) return false;
        for (const DiskEntry& entry : disk.entries)
            if (!Copy(entry, disk.number, image)) return false;
        NumberOn(Mtools(tools_.mdir, {"-i", image.path, "::/"}).output, "bytes free", image.free);
        ProcessResult sound = RunProgram({tools_.fsck, "-n", image.path}, {}, true);
        if (sound.code != 0)
            problems_.push_back({0, 0, true, "dosfsck finds the image unsound: " + FirstLine(sound.output), image.path});
        return true;
    }

private:
    bool Format(const Disk& disk, const BuiltImage& image) {
        ProcessResult made = Mtools(tools_.mformat, {"-C", "-i", image.path, "-f", std::to_string(kb_), "-v",
                                                     image.label, "-N", Serial(disk, image.label), "::"});
        ProcessResult info = Mtools(tools_.minfo, {"-i", image.path, "::"});
        uint64_t sector = 0, perCluster = 0;
        if (made.code != 0 || !NumberOn(info.output, "sector size", sector) ||
            !NumberOn(info.output, "cluster size", perCluster)) {
            failure_ = "mformat could not make " + image.path + ": " + FirstLine(made.output + info.output);
            return false;
        }
        cluster_ = sector * perCluster;
        return true;
    }

    // The label file INSERT reads where DOS reports no label (DOSBox for a floppy image),
    // written first, so that the room each file finds counts it.
    bool WriteLabelFile(const BuiltImage& image) {
        std::string labelFile = (fs::path(folder_) / "label.bin").string();
        std::ofstream(labelFile, std::ios::binary) << image.label << "\r\n";
        ProcessResult labelled =
            Mtools(tools_.mcopy, {"-i", image.path, labelFile, DosTarget(AsString(kLabelFileName))});
        fs::remove(labelFile);
        if (labelled.code == 0) return true;
        failure_ = "mcopy could not write " + AsString(kLabelFileName) + " onto " + image.path + ": " +
                   FirstLine(labelled.output);
        return false;
    }

    // One folder or file onto the image, measured first; what does not fit or cannot be copied is
    // a problem of its own, and the next entry is tried.
    bool Copy(const DiskEntry& entry, int number, BuiltImage& image) {
        const std::string shown = ShownEntry(entry), where = "DISK" + std::to_string(number);
        if (entry.folder) {
            ProcessResult done = Mtools(tools_.mmd, {"-i", image.path, DosTarget(entry.path)});
            if (done.code != 0)
                problems_.push_back(
                    {0, 0, true, "the folder cannot be made on " + where + ": " + FirstLine(done.output), shown});
            return true;
        }
        uint64_t free = 0;
        NumberOn(Mtools(tools_.mdir, {"-i", image.path, "::/"}).output, "bytes free", free);
        uint64_t needs = (entry.size + cluster_ - 1) / cluster_ * cluster_;
        if (needs > free) {
            problems_.push_back({0, 0, true, NoRoomText(entry.size, number, kb_, free, needs, cluster_), shown});
            return true;
        }
        std::string from = entry.host.empty() ? installerFile_ : entry.host;
        if (entry.archive && !WriteArchive(entry, from)) return false;
        ProcessResult done = Mtools(tools_.mcopy, {"-m", "-i", image.path, from, DosTarget(entry.path)});
        if (entry.archive) fs::remove(from);
        if (done.code != 0) {
            problems_.push_back({0, 0, true, "cannot be copied onto " + where + ": " + FirstLine(done.output), shown});
            return true;
        }
        ++image.files;
        image.bytes += entry.size;
        return true;
    }

    // The archive made of the folder as a host file `from`, with the folder's time.
    bool WriteArchive(const DiskEntry& entry, std::string& from) {
        from = (fs::path(folder_) / "archive.bin").string();
        std::ofstream out(from, std::ios::binary);
        out.write(entry.content.data(), static_cast<std::streamsize>(entry.content.size()));
        if (!out.flush()) {
            failure_ = "cannot write " + from;
            return false;
        }
        std::error_code ignored;
        fs::last_write_time(from, fs::last_write_time(entry.host, ignored), ignored);
        return true;
    }

    const Tools& tools_;
    const std::string folder_;
    const int kb_;
    std::vector<Problem>& problems_;
    std::string& failure_;
    std::string installerFile_;
    uint64_t cluster_ = 0;
};

}  // namespace

bool BuildImages(const DiskSet& set, const std::string& installer, int kb, const std::string& labelPrefix,
                 const std::string& folder, std::vector<BuiltImage>& built, std::vector<Problem>& problems,
                 std::string& failure) {
    Tools tools;
    if (!tools.Find(failure)) return false;
    size_t before = problems.size();
    ImageBuilder builder(tools, folder, kb, problems, failure);
    if (!builder.WriteInstaller(installer)) return false;
    for (const Disk& disk : set.disks) {
        BuiltImage image;
        if (!builder.Build(disk, labelPrefix, image)) return false;
        built.push_back(image);
    }
    return problems.size() == before;
}
