/*
 * Writes the source text of an installation script from a product plan. Each helper returns one
 * stretch of script as a string and changes nothing else, and WriteNewScript joins them in the
 * order in which they run. The stretches depend on each other through the script's own labels and
 * variables: Prompts stores the source in $USERVAR1 and the destination in $USERVAR2, which the
 * later stretches use. The plan's archives decide whether there is a choice of installations, and
 * its program and readme whether their stretches appear.
 */
#include "tools/mkinst/new_script.h"

#include <string_view>

namespace mkinst {
namespace {

// A text as the script writes it: quotes doubled, braces escaped.
std::string Quoted(std::string_view text) {
  // Only the opening brace is doubled. The dollar sign passes unchanged, which callers rely on to
  // put variables such as $USERVAR2 into a text.
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"') out += "\"\"";
    else if (ch == '{') out += "{{";
    else out += ch;
  }
  return out + "\"";
}

// Rounds up, so that a size is not understated: 1024 bytes are 1 KB and 1025 are 2 KB.
std::string Kilobytes(uint64_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

// "$USERVAR2" or "$USERVAR2\DATA\MAPS": where a part goes.
std::string Destination(const ProductPart& part) {
  return part.dosPath.empty() ? "$USERVAR2" : "$USERVAR2\\" + part.dosPath;
}

// A comment rule with its title: "# ---- Welcome -----...", 76 wide.
std::string Section(std::string_view title) {
  std::string line = "# ---- " + std::string(title) + " ";
  // The test keeps the unsigned difference from wrapping round; a title too long for the rule
  // simply gets no dashes. "Welcome" makes 15 characters and gets 61 dashes.
  if (line.size() < 76) line.append(76 - line.size(), '-');
  return "\n" + line + "\n";
}

// Takes the text unquoted, since it is quoted here, and the colours as one string with foreground
// before background.
std::string Write(int column, int row, std::string_view colours, std::string_view text) {
  return "  write " + std::to_string(column) + " " + std::to_string(row) + " " + std::string(colours) + " " +
         Quoted(text) + "\n";
}

uint64_t TotalBytes(const ProductPlan& plan) {
  uint64_t total = 0;
  for (const ProductPart& part : plan.parts) total += part.bytes;
  return total;
}

// A part without an archive is a folder with no files of its own; it still needs its directory but
// brings nothing to extract.
size_t ArchiveCount(const ProductPlan& plan) {
  size_t count = 0;
  for (const ProductPart& part : plan.parts) count += part.archive.empty() ? 0 : 1;
  return count;
}

// The part a minimal installation takes: the first one with files.
size_t MinimalPart(const ProductPlan& plan) {
  // Both callers ask only when there are at least two archives, so the 0 below is just a fallback.
  for (size_t i = 0; i < plan.parts.size(); ++i)
    if (!plan.parts[i].archive.empty()) return i;
  return 0;
}

std::string Opening(const ProductPlan& plan) {
  std::string s;
  s += "# The installation of " + plan.name + ", written by mkinst new from the files\n";
  s += "# of " + plan.source + ": the files at its top in one archive, each folder's\n";
  s += "# in one more, all beside this script on the disk labelled \"" + plan.label + "\".\n";
  s += "# Edit it as you like: it is an ordinary script (docs/script-language.md).\n#\n";
  s += "# Try it on this disk, with a directory standing in for the hard disk C:\n";
  s += "#   mkinst run INSTALL.INST --drive A=. --drive C=HD --label \"A=" + plan.label + "\" --cwd A:\\\n";
  s += "# and make the installer again after a change:\n";
  s += "#   mkinst compile -Werror INSTALL.INST -o INSTALL.IMG && mkinst embed INSTALL.IMG -o INSTALL\n";
  std::string header = plan.name + " installation";
  // The header holds 34 characters, and " installation" takes 13 of them. A name of up to 21
  // characters keeps the word; a longer one stands alone, cut at 34.
  if (header.size() > 34) header = plan.name.substr(0, 34);
  s += "\n.header " + Quoted(header) + "\n";
  return s;
}

std::string Welcome(const ProductPlan& plan) {
  std::string title = plan.name + "  Installation";
  // Centres the title on the 80-column screen: HARBOUR makes a title of 21 characters and gets (80
  // - 21) / 2 = 29 spaces. The title must not be longer than 80, as the difference is unsigned.
  std::string centred = std::string((80 - title.size()) / 2, ' ') + title;
  std::string s = Section("Welcome");
  s += "start:\n  boot_drive\n  clear\n";
  // Written out directly, because Quoted would double the brace and the pattern would become plain
  // text.
  s += "  desktop lightgrey blue \"{B1*80}\"\n";
  s += "  title white cyan " + Quoted(centred) + "\n";
  s += "  status black lightgrey \" ENTER continue   ESC leave without installing\"\n";
  s += "  window column=10 row=5 width=60 height=12 body=blue frame=white framed=yes shadow=yes \" Welcome \"\n";
  s += "  window column=14 row=12 width=52 height=3 body=cyan frame=black\n";
  s += Write(13, 6, "white blue", "Welcome to the installation of");
  s += Write(13, 7, "white blue", plan.name + ".");
  s += Write(13, 9, "lightgrey blue", "This program puts its files on your hard disk.");
  s += Write(17, 12, "black cyan", "Press ENTER to begin the installation.");
  s += Write(17, 13, "black cyan", "Press ESC to leave without installing anything.");
  s += Write(13, 16, "yellow blue", "The full installation needs " + Kilobytes(TotalBytes(plan)) + " of disk space.");
  // Two keys count here, and the spare places repeat ESC. The label cancelled is written by
  // Cancelled, at the very end of the script.
  s += "  wait_key ENTER ESC ESC ESC\n  if_key ESC cancelled\n";
  return s;
}

std::string Prompts(const ProductPlan& plan) {
  std::string s = Section("Source");
  s += "  back_to_desktop\n";
  s += "  status black lightgrey \" ENTER continue   ESC start over\"\n";
  s += "  window column=10 row=8 width=60 height=8 body=blue frame=white framed=yes shadow=yes \" Source \"\n";
  s += Write(13, 9, "white blue", "Where are the files to install?");
  s += Write(13, 10, "lightgrey blue", "Type the drive and directory of the installation disk.");
  s += "  input column=13 row=12 width=40 fg=white bg=black \"$CURRENTPATH\"\n";
  // ESC at either prompt goes back to the welcome screen. The answer is put into a variable at
  // once, because the second prompt delivers its own through $INPUTRESULT as well.
  s += "  if_key ESC start\n  set_var1 \"$INPUTRESULT\"\n";
  s += Section("Destination");
  s += "  back_to_desktop\n";
  s += "  window column=10 row=8 width=60 height=8 body=blue frame=white framed=yes shadow=yes \" Destination \"\n";
  s += Write(13, 9, "white blue", "Install into which directory?");
  s += Write(13, 10, "lightgrey blue", "It is made if it is not there yet.");
  s += "  input column=13 row=12 width=40 fg=white bg=black " + Quoted("$BOOTDRIVE\\" + plan.dir) + "\n";
  s += "  if_key ESC start\n  set_var2 \"$INPUTRESULT\"\n";
  s += Section("The space check: what the archives beside this script unpack to");
  s += "  # mkinst counts the bytes when it compiles; the summary shows them.\n";
  // Has to come after the second prompt, which sets $USERVAR2.
  s += "  need_space \"*.ARC\"\n  check_space \"$USERVAR2\"\n";
  s += Section("The log of what the installation does");
  // The log goes to the root of the boot drive, not into the product's directory, which the batch
  // makes only later.
  s += "  open_log " + Quoted("$BOOTDRIVE\\" + plan.dir + ".LOG") + "\n";
  return s;
}

std::string Choice(const ProductPlan& plan) {
  // With one archive a minimal installation would be the same as the full one, so no menu is
  // shown. The limit of 2 must agree with WriteNewScript, or the menu would name a label
  // install_minimal that is not there.
  if (ArchiveCount(plan) < 2) return Section("The files") + "  call install_all\n";
  const ProductPart& minimal = plan.parts[MinimalPart(plan)];
  std::string only = minimal.dosPath.empty() ? "Only the main files" : "Only " + minimal.dosPath;
  std::string full = "Full installation";
  const std::string fullSize = Kilobytes(TotalBytes(plan)), onlySize = Kilobytes(minimal.bytes);
  // Both items are padded to one width so that their sizes line up on the right, with at least two
  // spaces before them. For 850 KB and 120 KB with "Only the main files", the lengths are 23 and
  // 25, the width is 27, and the gaps are 4 and 2.
  size_t width = std::max(full.size() + fullSize.size(), only.size() + onlySize.size()) + 2;
  full += std::string(width - full.size() - fullSize.size(), ' ') + fullSize;
  only += std::string(width - only.size() - onlySize.size(), ' ') + onlySize;
  std::string s = Section("Full or minimal");
  s += "  back_to_desktop\n";
  s += "  status black lightgrey \" Up and Down choose   ENTER install\"\n";
  s += "  window column=14 row=6 width=52 height=10 body=blue frame=white framed=yes shadow=yes \" Installation type \"\n";
  s += Write(17, 7, "white blue", "What shall be installed?");
  s += "  menu column=20 row=10 width=40 height=1 hitext=white hibutton=red text=black button=lightgrey gap=1 "
       "layout=column hiframe=none\n";
  s += "    item " + Quoted(full) + " \"FULL\" target=install_all\n";
  s += "    item " + Quoted(only) + " \"MINIMAL\" target=install_minimal\n";
  s += "  end_menu\n";
  return s;
}

std::string PathEdit(const ProductPlan& plan) {
  // An empty string drops the whole section; Closing tests the same flag before it mentions
  // AUTOEXEC.BAT.
  if (!plan.hasProgram) return {};
  // The backup takes the destination's first three letters, as AUTOEXEC.HAR
  // for HARBOUR; never the start-up file's own name.
  std::string extension = plan.dir.substr(0, 3);
  // A directory such as BATTLE would otherwise name the backup AUTOEXEC.BAT, the very file being
  // edited.
  if (extension == "BAT") extension = "OLD";
  std::string s = Section("The program on the PATH, the old start-up file kept");
  s += "  edit_startup\n";
  s += "    file \"$BOOTDRIVE\\AUTOEXEC.BAT\"\n";
  s += "    backup " + Quoted("AUTOEXEC." + extension) + "\n";
  s += "    add_path \"$USERVAR2\"\n";
  s += "  end_edit\n";
  return s;
}

std::string Closing(const ProductPlan& plan) {
  std::string s = Section("Done");
  s += "  back_to_desktop\n";
  s += "  status black lightgrey \" ENTER continue\"\n";
  s += "  window column=10 row=7 width=60 height=9 body=blue frame=white framed=yes shadow=yes \" Done \"\n";
  s += Write(13, 8, "white blue", plan.name + " is installed in");
  s += Write(13, 9, "white blue", "$USERVAR2.");
  if (plan.hasProgram) {
    s += Write(13, 11, "lightgrey blue", "AUTOEXEC.BAT now has it on its PATH; the old file");
    s += Write(13, 12, "lightgrey blue", "is kept beside it. Restart the computer to use it.");
  }
  s += Write(13, 14, "yellow blue", "Press ENTER.");
  s += "  wait_key ENTER ENTER ENTER ENTER\n";
  // The readme is opened from the destination, so this part has to run after the installation.
  if (!plan.readme.empty()) {
    s += Section("The product's " + plan.readme + " in the viewer");
    s += "  back_to_desktop\n";
    s += "  status black lightgrey \" ESC read " + plan.readme + "\"\n";
    s += "  window column=12 row=8 width=56 height=8 body=blue frame=white framed=yes shadow=yes \" " +
         plan.readme + " \"\n";
    s += Write(15, 9, "white blue", "Thank you for installing");
    s += Write(15, 10, "white blue", plan.name + ".");
    s += Write(15, 12, "lightgrey blue", "PgDn and PgUp turn the pages, ESC ends it.");
    s += Write(15, 14, "yellow blue", "Press ESC to read " + plan.readme + ".");
    s += "  wait_key ESC ESC ESC ESC\n";
    s += "  clear\n  view " + Quoted("$USERVAR2\\" + plan.readme) + "\n";
  }
  // The end is needed here: the next thing in the script is install_all, and control would run
  // into it a second time.
  s += "  clear\n  chdir \"$USERVAR2\"\n  end\n";
  return s;
}

// Writes one installation as a subroutine under the given label. Directories are made for each
// part up to and including last, while onlyLast limits the extraction to the last one.
std::string Batch(const ProductPlan& plan, size_t last, bool onlyLast, std::string_view label) {
  std::string s = "\n" + std::string(label) + ":\n";
  s += "  back_to_desktop\n";
  s += "  status black lightgrey \" Installing, please wait\"\n";
  s += "  window column=16 row=9 width=48 height=6 body=blue frame=white framed=yes shadow=yes \" Installing \"\n";
  s += Write(19, 10, "white blue", "The files are being installed into");
  s += Write(19, 11, "white blue", "$USERVAR2");
  s += Write(19, 13, "lightgrey blue", "Now writing:");
  s += "  batch\n    volume " + Quoted(plan.label) + "\n";
  for (size_t i = 0; i <= last; ++i) {
    const ProductPart& part = plan.parts[i];
    s += "    directory " + Quoted(Destination(part)) + "\n";
    // Skips the extraction only after the directory line is written, so folders without files of
    // their own still appear on the disk.
    if (part.archive.empty() || (onlyLast && i != last)) continue;
    // Sits on the row of "Now writing:", which starts at column 19 and takes 12 characters; the
    // field at 33 leaves two columns free behind it. Move the two together.
    s += "    status_field 33 13 yellow blue\n";
    s += "    extract " + Quoted("$USERVAR1\\" + part.archive) + "\n";
  }
  s += "  end_batch\n  return\n";
  return s;
}

// Reached only from the welcome screen, before the log is opened or a directory made, which is
// what makes its message true. Either key ends the script, so no if_key follows.
std::string Cancelled() {
  std::string s = Section("ESC on the welcome screen: nothing installed");
  s += "cancelled:\n  back_to_desktop\n";
  s += "  status black lightgrey \" ENTER or ESC ends the installation\"\n";
  s += "  window column=14 row=9 width=52 height=5 body=blue frame=white framed=yes shadow=yes \" Installation cancelled \"\n";
  s += Write(17, 10, "white blue", "Nothing has been installed or changed.");
  s += Write(17, 12, "lightgrey blue", "Run INSTALL again whenever you like.");
  s += "  wait_key ENTER ESC ESC ESC\n  clear\n  end\n";
  return s;
}

}  // namespace

// Joins the script: first the main run, which finishes with an end in Closing, then the
// subroutines and the cancelled screen, which are reached only by label. The plan must have at
// least one part, since the index of the last one is its count less 1.
std::string WriteNewScript(const ProductPlan& plan) {
  std::string s = Opening(plan) + Welcome(plan) + Prompts(plan) + Choice(plan) + PathEdit(plan) + Closing(plan);
  s += Section("The installations, called above; return goes on behind the call");
  s += Batch(plan, plan.parts.size() - 1, false, "install_all");
  // Written under the same condition as the menu in Choice that names this label.
  if (ArchiveCount(plan) >= 2) s += Batch(plan, MinimalPart(plan), true, "install_minimal");
  return s + Cancelled();
}

}  // namespace mkinst
