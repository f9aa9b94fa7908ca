// mkinst new PRODUCT_DIR -o DISK_DIR [--name TEXT] [--dir NAME] [--label LABEL]
//
// From a folder of product files to a working installation disk in one
// step: one archive (with its check list) for the files at the folder's
// top and one for each folder below it, the script source an author would
// start from (new_script.h) beside them, and INSTALL, the release engine
// with that script compiled (-Werror) and embedded. Every name is checked
// before anything is written; a disk that cannot be finished is removed.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "base/ascii.h"
#include "tools/mkinst/commands.h"
#include "tools/mkinst/compiler.h"
#include "tools/mkinst/dos_names.h"
#include "tools/mkinst/file_io.h"
#include "tools/mkinst/new_script.h"

namespace mkinst {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: mkinst new PRODUCT_DIR -o DISK_DIR [--name TEXT] [--dir NAME] [--label LABEL]\n";
constexpr std::string_view kScriptName = "INSTALL.INST";
constexpr std::string_view kImageName = "INSTALL.IMG";  // only while it is embedded
constexpr std::string_view kInstallerName = "INSTALL";
constexpr size_t kLongestName = 40;   // fits the screens' lines
constexpr size_t kLongestLabel = 11;  // a DOS volume label

struct NewOptions {
  std::string product, disk, name, dir, label;
};

// A part with the host files that go into its archive.
struct PlannedPart {
  ProductPart part;
  std::vector<std::string> files;
};

// Says why, and is false, for the callers that stop or go on finding more.
bool Refuse(const std::string& message) {
  std::cerr << "mkinst: " << message << "\n";
  return false;
}

// The product folder's parts, parents first, each folder's files sorted;
// false after a message for every name DOS cannot hold.
bool WalkProduct(const fs::path& folder, const std::string& dosPath, std::vector<PlannedPart>& parts) {
  std::vector<fs::path> files, folders;
  std::error_code code;
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
    (it->is_directory() && !it->is_symlink() ? folders : files).push_back(it->path());
  if (code) return Refuse(folder.string() + ": cannot be read");
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  bool good = true;
  std::set<std::string> names;
  auto check = [&](const fs::path& path) {
    const std::string name = base::UpperCase(path.filename().string());
    if (!FitsDosName(name)) good = Refuse(path.string() + ": \"" + name + "\" is not a DOS file name (8.3)");
    else if (IsDeviceName(name)) good = Refuse(path.string() + ": \"" + name + "\" is a DOS device name");
    else if (!names.insert(name).second) good = Refuse(path.string() + ": a second " + name + " in its folder");
    return name;
  };
  PlannedPart own;
  own.part.dosPath = dosPath;
  for (const fs::path& file : files) {
    check(file);
    if (!fs::is_regular_file(file, code)) {
      good = Refuse(file.string() + ": not a file that can be read");
      continue;
    }
    own.files.push_back(file.string());
    own.part.bytes += fs::file_size(file, code);
  }
  own.part.files = own.files.size();
  parts.push_back(std::move(own));
  for (const fs::path& sub : folders) {
    const std::string name = check(sub);
    good = WalkProduct(sub, dosPath.empty() ? name : dosPath + "\\" + name, parts) && good;
  }
  return good;
}

// Names the archives: the folder's own name (the top's: the destination's),
// with a number in place of its last letters where two would meet.
void NameArchives(std::vector<PlannedPart>& parts, const std::string& dir) {
  std::set<std::string> taken;
  for (PlannedPart& planned : parts) {
    if (planned.files.empty()) continue;
    const std::string& path = planned.part.dosPath;
    std::string base = path.empty() ? dir : path.substr(path.rfind('\\') + 1);
    base = base.substr(0, base.find('.'));
    std::string name = base;
    for (int number = 2; taken.count(name + ".ARC") != 0; ++number) {
      const std::string suffix = std::to_string(number);
      name = base.substr(0, 8 - suffix.size()) + suffix;
    }
    planned.part.archive = name + ".ARC";
    taken.insert(planned.part.archive);
  }
}

// The product's name as a directory: its letters and digits, upper case,
// at most eight.
std::string DirectoryFor(const std::string& name) {
  std::string dir;
  for (char ch : base::UpperCase(name))
    if (((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) && dir.size() < 8) dir += ch;
  return dir.empty() ? "PRODUCT" : dir;
}

std::string LabelFor(const std::string& name) {
  std::string label = base::UpperCase(name).substr(0, kLongestLabel);
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; });
}

// Why the options cannot make a disk; empty when they can.
std::string OptionRefusal(const NewOptions& options) {
  std::error_code code;
  if (!fs::is_directory(options.product, code)) return options.product + ": not a folder";
  // A disk inside the product would be packed into the next disk made.
  const fs::path product = fs::weakly_canonical(options.product, code);
  const fs::path disk = fs::weakly_canonical(options.disk, code);
  if (std::mismatch(product.begin(), product.end(), disk.begin(), disk.end()).first == product.end())
    return options.disk + ": lies inside the product folder; make the disk elsewhere";
  if (fs::exists(fs::symlink_status(options.disk, code)) &&
      (!fs::is_directory(options.disk, code) || !fs::is_empty(options.disk, code)))
    return options.disk + ": exists and is not an empty folder; name a new one";
  if (options.name.empty() || options.name.size() > kLongestName || !Printable(options.name) ||
      options.name.find('$') != std::string::npos)
    return "--name: \"" + options.name + "\" must be 1 to 40 printable characters without $";
  if (options.dir.size() > 8 || options.dir.find('.') != std::string::npos || !FitsDosName(options.dir) ||
      IsDeviceName(options.dir))
    return "--dir: \"" + options.dir + "\" is not a DOS directory name (1 to 8 characters)";
  if (options.label.empty() || options.label.size() > kLongestLabel || !Printable(options.label) ||
      options.label.find('"') != std::string::npos)
    return "--label: \"" + options.label + "\" is not a volume label (1 to 11 characters)";
  return {};
}

bool ParseOptions(const std::vector<std::string>& args, NewOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const bool valued = i + 1 < args.size();
    if (args[i] == "-o" && valued) options.disk = args[++i];
    else if (args[i] == "--name" && valued) options.name = args[++i];
    else if (args[i] == "--dir" && valued) options.dir = base::UpperCase(args[++i]);
    else if (args[i] == "--label" && valued) options.label = args[++i];
    else if (options.product.empty() && !args[i].empty() && args[i][0] != '-') options.product = args[i];
    else return false;
  }
  if (options.product.empty() || options.disk.empty()) return false;
  const bool named = !options.name.empty();
  if (options.name.empty()) options.name = fs::path(options.product).lexically_normal().filename().string();
  if (options.name.empty()) options.name = fs::absolute(options.product).lexically_normal().parent_path().filename().string();
  // A folder's long name is cut to fit the screens; only a given one is refused.
  if (!named) options.name = options.name.substr(0, kLongestName);
  if (options.dir.empty()) options.dir = DirectoryFor(options.name);
  if (options.label.empty()) options.label = LabelFor(options.name);
  return true;
}

ProductPlan PlanOf(const NewOptions& options, const std::vector<PlannedPart>& parts) {
  ProductPlan plan{options.name, options.dir, base::UpperCase(options.label), options.product, {}, false, {}};
  for (const PlannedPart& planned : parts) plan.parts.push_back(planned.part);
  for (const std::string& file : parts.front().files) {
    const std::string name = base::UpperCase(fs::path(file).filename().string());
    const std::string extension = name.substr(std::min(name.size(), name.rfind('.') + 1));
    if (name.find('.') != std::string::npos && (extension == "EXE" || extension == "COM" || extension == "BAT"))
      plan.hasProgram = true;
    if (name.substr(0, name.find('.')) == "README" && (plan.readme.empty() || name == "README.TXT")) plan.readme = name;
  }
  return plan;
}

// Packs, writes and compiles the disk; false after the message.
bool MakeDisk(const NewOptions& options, const std::vector<PlannedPart>& parts, const ProductPlan& plan) {
  const fs::path disk = options.disk;
  for (const PlannedPart& planned : parts) {
    if (planned.files.empty()) continue;
    std::vector<std::string> args = {(disk / planned.part.archive).string()};
    args.insert(args.end(), planned.files.begin(), planned.files.end());
    if (RunPack(args) != 0) return false;
  }
  const std::string script = (disk / kScriptName).string();
  if (!WriteWholeFile(script, WriteNewScript(plan)).empty()) return Refuse(script + ": cannot be written");
  format::image::Bytes image{};
  if (!CompileScriptFile(script, image, "no installer written", {false, true})) return false;
  const std::string imagePath = (disk / kImageName).string();
  std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (std::string error = WriteWholeFile(imagePath, bytes); !error.empty()) return Refuse(error);
  const int embedded = RunEmbed({imagePath, "-o", (disk / kInstallerName).string()});
  std::error_code code;
  fs::remove(imagePath, code);
  return embedded == 0;
}

}  // namespace

int RunNew(const std::vector<std::string>& args) {
  NewOptions options;
  if (!ParseOptions(args, options)) {
    std::cerr << kUsage;
    return 2;
  }
  if (std::string refusal = OptionRefusal(options); !refusal.empty()) {
    std::cerr << "mkinst: " << refusal << "\nmkinst: no disk written\n";
    return 1;
  }
  std::vector<PlannedPart> parts;
  if (!WalkProduct(options.product, "", parts)) {
    std::cerr << "mkinst: no disk written\n";
    return 1;
  }
  if (std::none_of(parts.begin(), parts.end(), [](const PlannedPart& p) { return !p.files.empty(); })) {
    std::cerr << "mkinst: " << options.product << ": holds no files\nmkinst: no disk written\n";
    return 1;
  }
  NameArchives(parts, options.dir);
  const ProductPlan plan = PlanOf(options, parts);
  std::error_code code;
  const bool existed = fs::exists(options.disk, code);
  fs::create_directories(options.disk, code);
  if (!MakeDisk(options, parts, plan)) {
    // Nothing half made is left: the folder was new or empty.
    if (existed) {
      for (const auto& item : fs::directory_iterator(options.disk, code)) fs::remove_all(item.path(), code);
    } else {
      fs::remove_all(options.disk, code);
    }
    std::cerr << "mkinst: no disk written\n";
    return 1;
  }
  std::cout << options.disk << ": " << kInstallerName << " installs " << plan.name << " into C:\\" << plan.dir
            << " from the disk labelled \"" << plan.label << "\"; its script is " << kScriptName << "\n";
  return 0;
}

}  // namespace mkinst
