// The demo product's text files: a year of tide tables for each of twelve
// harbours, sample logbooks, the configuration file, and the AUTOEXEC.BAT
// of the scratch drive the demo installs into. Integer arithmetic only, so
// that every build writes the same bytes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "installers/demo/payload.h"

namespace demo {
namespace {

// Builds each text as one whole string from constant tables, with LF line ends, and turns it into
// DOS text in a single last pass. A row of the harbour or voyage table gives one file: its numbers
// steer integer formulas, and a Noise seeded for that file alone adds small variations. The files
// share nothing but the constant tables, so the contents of one do not depend on another having
// been made. The order of the rows matters, because the seeds are counted up along it.
struct Harbour {
  const char* fileName;
  const char* name;
  int meanDm;       // mean sea level above chart datum, decimetres
  int rangeDm;      // half the mean range
  int phaseMin;     // the first high water of the year, minutes after midnight
};

constexpr std::array kHarbours = {
    Harbour{"SALTMERE.TID", "Saltmere", 28, 18, 134},   Harbour{"GULLHAVN.TID", "Gullhaven", 31, 21, 201},
    Harbour{"BRACKWTR.TID", "Brackwater", 24, 12, 305}, Harbour{"KESTREL.TID", "Kestrel Bay", 35, 25, 47},
    Harbour{"NORTHHLM.TID", "Northholm", 19, 9, 388},   Harbour{"FENNICK.TID", "Fennick Sound", 27, 16, 512},
    Harbour{"CAPEMARR.TID", "Cape Marrow", 42, 31, 96}, Harbour{"LOWMOOR.TID", "Lowmoor", 22, 11, 611},
    Harbour{"TARROW.TID", "Tarrow Head", 33, 22, 253},  Harbour{"AMBERY.TID", "Ambery", 26, 15, 430},
    Harbour{"QUILLPRT.TID", "Quillport", 30, 19, 170},  Harbour{"DUNMARSH.TID", "Dunmarsh", 21, 13, 559},
};

constexpr std::array<const char*, 12> kMonths = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<const char*, 12> kMonthsShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// The calendar hangs on this year: kMonthDays gives February 28 days, and TideTable takes day 0 as
// a Sunday. Another year needs both adjusted with it.
constexpr int kYear = 1995;  // its 1 January was a Sunday
constexpr int kMinutesPerDay = 24 * 60;
// Semi-diurnal tide: high and low water alternate every 6 h 12.5 min, so
// the times are kept in half minutes.
constexpr int kHalfTideHalfMin = 745;
constexpr int kSpringNeapHalfMin = 2 * 21268;  // 14.77 days

// The result must stay below 128 characters, because snprintf returns the length the whole text
// would need, not what fitted. The longest logbook line comes to 109; tide lines are joined from
// several short calls instead.
std::string Format(const char* format, auto... values) {
  char buffer[128];
  int length = std::snprintf(buffer, sizeof buffer, format, values...);
  return std::string(buffer, static_cast<size_t>(length));
}

// Percent of the mean range: 130 at springs, 70 at neaps.
int SpringNeapPercent(int64_t halfMinutes) {
  int64_t at = halfMinutes % kSpringNeapHalfMin;
  // Twice the distance from the middle of the period, which keeps the halving out of the integer
  // arithmetic. It runs from -42536 at the start through 0 at the middle.
  int64_t fromMiddle = at * 2 - kSpringNeapHalfMin;
  if (fromMiddle < 0) fromMiddle = -fromMiddle;
  // At the start of a period this is 70 + 42536 * 60 / 42536 = 130, and at the middle 70 + 0. The
  // product is taken before the division, or nearly every value would round down to 70.
  return 70 + static_cast<int>(fromMiddle * 60 / kSpringNeapHalfMin);
}

std::string TideTable(const Harbour& harbour, uint32_t seed) {
  Noise noise(seed);
  std::string text;
  text += Format("HARBOUR ALMANAC 1.0%48sTIDE TABLE %d\n", "", kYear);
  text += Format("%s\n", harbour.name);
  text += "Times of high and low water in local standard time; heights in metres\n";
  text += "above chart datum. Add one hour while summer time is kept.\n";
  // Half minutes since the year began, never set back at a new day or month, so the tide runs on
  // across midnight. Saltmere starts at 134 * 2 = 268, which prints as 02:14 High; the next event,
  // 268 + 745 = 1013, prints as 08:26 Low.
  int64_t event = harbour.phaseMin * 2;
  bool high = true;
  int dayOfYear = 0;
  for (int month = 0; month < 12; ++month) {
    text += Format("\n%s %d\n", kMonths[month], kYear);
    for (int day = 1; day <= kMonthDays[month]; ++day, ++dayOfYear) {
      // The first half minute of the next day. An event exactly there belongs to that next day,
      // hence the strict comparison below.
      int64_t dayEnd = int64_t{dayOfYear + 1} * kMinutesPerDay * 2;
      std::string line = Format("%s %2d %s", kWeekdays[dayOfYear % 7], day, kMonthsShort[month]);
      // Leaves `event` and `high` at the first tide of the following day. With 2880 half minutes
      // in a day and 745 between tides, a full day gets three or four entries.
      for (; event < dayEnd; event += kHalfTideHalfMin, high = !high) {
        int minute = static_cast<int>((event / 2) % kMinutesPerDay);
        int swingDm = harbour.rangeDm * SpringNeapPercent(event) / 100;
        // The noise moves the height by -1, 0 or +1 dm. Saltmere's first high water has 129
        // percent, so a swing of 18 * 129 / 100 = 23 and a height of 50 to 52 dm, printed as 5.0
        // to 5.2.
        int heightDm = harbour.meanDm + (high ? swingDm : -swingDm) + static_cast<int>(noise.Below(3)) - 1;
        // A negative height would print a sign after the point, since -3 % 10 is -3. Cape Marrow
        // comes closest: 42 - 40 - 1 = 1.
        if (heightDm < 0) heightDm = 0;
        line += Format("   %02d:%02d %-4s %d.%d", minute / 60, minute % 60, high ? "High" : "Low", heightDm / 10,
                       heightDm % 10);
      }
      text += line + "\n";
    }
  }
  return DosText(text);
}

constexpr std::array<const char*, 8> kWinds = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
constexpr std::array<const char*, 5> kSeas = {"calm", "smooth", "slight", "moderate", "rough"};
constexpr std::array<const char*, 4> kVisibility = {"good", "moderate", "poor", "fog patches"};
constexpr std::array<const char*, 10> kRemarks = {
    "",
    "",
    "Reefed main.",
    "Shook out reef.",
    "Passed fishing fleet to port.",
    "Log reading checked against buoy.",
    "Watch changed.",
    "Engine on to charge batteries.",
    "Rain showers.",
    "Dolphins astern.",
};

struct Voyage {
  const char* fileName;
  const char* from;
  const char* to;
  int month;
  int day;
  // One entry an hour from 06:00 on the first day. The last must fall within the year, as each
  // line prints kYear.
  int entries;
};

constexpr std::array kVoyages = {
    Voyage{"SALTGULL.LOG", "Saltmere", "Gullhaven", 5, 3, 1400},
    Voyage{"KESTNORT.LOG", "Kestrel Bay", "Northholm", 6, 17, 1600},
    Voyage{"CAPEAMBR.LOG", "Cape Marrow", "Ambery", 7, 2, 1300},
    Voyage{"QUILDUNM.LOG", "Quillport", "Dunmarsh", 8, 21, 1500},
};

std::string Logbook(const Voyage& voyage, uint32_t seed) {
  Noise noise(seed);
  std::string text = Format("Logbook of the sloop Marigold, %s to %s, %d\n\n", voyage.from, voyage.to, kYear);
  text += "Date        Time   Wind  Force  Sea       Visibility   Course  Speed  Baro\n";
  int wind = static_cast<int>(noise.Below(8));
  int force = 3;
  int baro = 1012;
  int course = static_cast<int>(noise.Below(360));
  int minute = 6 * 60;
  int day = voyage.day;
  int month = voyage.month;
  for (int entry = 0; entry < voyage.entries; ++entry) {
    // Adding 7 to a draw of 0 to 2 turns the wind by -1, 0 or +1 points without going negative:
    // from N (0) a draw of 0 gives 7, NW.
    wind = (wind + static_cast<int>(noise.Below(3)) + 7) % 8;
    force = std::min(7, std::max(1, force + static_cast<int>(noise.Below(3)) - 1));
    baro = std::min(1035, std::max(985, baro + static_cast<int>(noise.Below(5)) - 2));
    // The same trick for a change of -10 to +10 degrees: course 5 with a draw of 0 becomes 355.
    course = (course + static_cast<int>(noise.Below(21)) + 350) % 360;
    // Force 1 to 7 gives 36 to 81 tenths, so the knots stay one digit and the columns line up.
    int tenthsKnot = 30 + force * 6 + static_cast<int>(noise.Below(10));
    // An empty remark leaves blanks at the end, which are trimmed below. The trimming cannot empty
    // the line, which begins with the year.
    std::string line = Format("%d-%02d-%02d  %02d:%02d  %-4s  %d      %-8s  %-11s  %03d     %d.%d    %d  %s", kYear,
                              month, day, minute / 60, minute % 60, kWinds[wind], force,
                              kSeas[static_cast<size_t>(std::min(4, force / 2))], kVisibility[noise.Below(4)], course,
                              tenthsKnot / 10, tenthsKnot % 10, baro, kRemarks[noise.Below(10)]);
    while (line.back() == ' ') line.pop_back();
    text += line + "\n";
    minute += 60;
    if (minute >= kMinutesPerDay) {
      minute -= kMinutesPerDay;
      // Looks up the month being left, so it must run before `month` changes.
      if (++day > kMonthDays[static_cast<size_t>(month - 1)]) {
        day = 1;
        month = month % 12 + 1;
      }
    }
  }
  return DosText(text);
}

}  // namespace

// Apply once, to text with bare LFs: a CR already there is kept, so CR LF would become CR CR LF.
std::string DosText(const std::string& text) {
  std::string dos;
  dos.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

std::vector<PayloadFile> TideTables() {
  std::vector<PayloadFile> files;
  uint32_t seed = 1;
  // A row added in the middle shifts the seeds, and so the bytes, of the files after it; one added
  // at the end leaves them alone.
  for (const Harbour& harbour : kHarbours) files.push_back({harbour.fileName, TideTable(harbour, seed++)});
  return files;
}

std::vector<PayloadFile> SampleLogbooks() {
  std::vector<PayloadFile> files;
  uint32_t seed = 100;
  for (const Voyage& voyage : kVoyages) files.push_back({voyage.fileName, Logbook(voyage, seed++)});
  return files;
}

std::string ConfigurationFile() {
  // The names here must match what the other generators make: NINEPIN.DRV, CHART14.FNT, the CHARTS
  // archive and the SALTMERE table.
  return DosText(
      "; ALMANAC.CFG - settings of Harbour Almanac 1.0\n"
      "; Lines starting with a semicolon are comments.\n"
      "\n"
      "[display]\n"
      "colours=yes\n"
      "heights=metres        ; or feet\n"
      "clock=24              ; or 12\n"
      "\n"
      "[harbour]\n"
      "home=SALTMERE\n"
      "summer_time=no\n"
      "\n"
      "[printer]\n"
      "driver=NINEPIN.DRV\n"
      "port=LPT1\n"
      "lines_per_page=66\n"
      "\n"
      "[charts]\n"
      "directory=CHARTS\n"
      "font=CHART14.FNT\n");
}

std::string SampleAutoexec() {
  return DosText(
      "@ECHO OFF\n"
      "PROMPT $P$G\n"
      "PATH C:\\DOS;C:\\UTILS\n"
      "SET TEMP=C:\\TEMP\n"
      "C:\\OLDTIDE\\TIDECLK.COM /R\n"
      "KEYB UK\n");
}

}  // namespace demo
