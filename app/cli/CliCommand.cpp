// SPDX-License-Identifier: GPL-3.0-or-later
// Option parsing of the nodrix3-cli commands on QCommandLineParser.
#include "CliCommand.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>

#include "CliServices.h"

namespace {

// Q and S both convert through the locale's 8-bit encoding, so option names and arguments go
// through Qt and back in that encoding.
QString Q(const std::string& s) {
  return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

std::string S(const QString& s) {
  return s.toLocal8Bit().toStdString();
}

}  // namespace

// from_chars ignores the locale. The whole text must be consumed, so "12x" and "" fail, and values
// beyond int fail through ec. A leading '+' or blank is rejected, while "007" gives 7.
bool ToInt(const std::string& s, int& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Uses the same whole-text rule as ToInt, with from_chars' double syntax (so "inf" and "nan" also
// parse).
bool ToDouble(const std::string& s, double& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

CliCommand::CliCommand(std::string name, std::string positionals, const std::string& description)
    : name_(std::move(name)), synopsis_(std::move(positionals)), description_(description) {
  // With compacted short options, "-ab" means -a -b, so long names need two dashes.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
}

void CliCommand::Add(const std::string& names, const std::string& text,
                     const std::string& valueName, const std::string& defaultValue) {
  std::string description = text;
  // For example, text ending "(clustal only)." with default "current" becomes "... (clustal only)
  // (default current).", with the final period moved after the default.
  if (!defaultValue.empty()) {
    if (description.ends_with('.')) description.pop_back();
    description += " (default " + defaultValue + ").";
  }
  std::vector<std::string> list;
  // "o,output" becomes {"o", "output"}, with blanks around each name trimmed.
  for (const QString& n : Q(names).split(',')) list.push_back(S(n.trimmed()));
  // An option offered twice (--force by the reading and the writing options) says both.
  for (auto o = options_.begin(); o != options_.end(); ++o) {
    if (o->names != list) continue;
    // The enum's order is Own, Input, InputFormat, Output, OutputFormat. When the current section
    // is the same or later, the new text is appended and the option stays in its earlier section.
    if (section_ >= o->section) {
      o->description += " " + description;
      return;
    }
    // Shown where it is most visible, that meaning first.
    Option moved{list, description + " " + o->description,
                 valueName.empty() || valueName == o->valueName || o->valueName.empty()
                     ? (valueName.empty() ? o->valueName : valueName)
                     : valueName + "|" + o->valueName,
                 section_};
    // Erase and push_back put the moved option last, and Usage lists each section in this vector's
    // order.
    options_.erase(o);
    options_.push_back(std::move(moved));
    return;
  }
  options_.push_back({list, description, valueName, section_});
}

// True for every name added through Add, and also for the three options Parse always adds.
bool CliCommand::Offers(const std::string& name) const {
  for (const Option& o : options_)
    if (std::find(o.names.begin(), o.names.end(), name) != o.names.end()) return true;
  return name == "help" || name == "help-all" || name == "quiet";
}

std::optional<int> CliCommand::Parse(const std::vector<std::string>& args,
                                     std::size_t minPositionals, std::size_t maxPositionals) {
  // The options reach Qt only here, so every Add must come before Parse. Names added twice were
  // merged by Add, so each name goes to Qt once.
  parser_.addOption(QCommandLineOption(QStringList{"h", "help"}));
  parser_.addOption(QCommandLineOption("help-all"));
  parser_.addOption(QCommandLineOption("quiet"));
  for (const Option& o : options_) {
    QStringList names;
    for (const std::string& n : o.names) names << Q(n);
    parser_.addOption(QCommandLineOption(names, Q(o.description), Q(o.valueName)));
  }
  // Qt's parser takes the first element as the program name, so the command's name stands before
  // the arguments.
  QStringList list{Q("nodrix3-cli " + name_)};
  for (const std::string& a : args) list << Q(a);
  if (!parser_.parse(list)) return UsageError(S(parser_.errorText()));
  SetQuiet(parser_.isSet("quiet"));
  // Help returns before the positionals are counted, so "--help" works without IN or OUT.
  if (parser_.isSet("help") || parser_.isSet("help-all")) {
    std::cout << Usage(parser_.isSet("help-all"));
    return kExitOk;
  }
  positionals_.clear();
  for (const QString& p : parser_.positionalArguments()) positionals_.push_back(S(p));
  if (positionals_.size() < minPositionals) return UsageError(name_ + " needs " + synopsis_);
  // With Parse(args, 2, 2) and three positionals, the third is named as unexpected.
  if (positionals_.size() > maxPositionals)
    return UsageError("unexpected argument " + positionals_[maxPositionals]);
  return std::nullopt;
}

bool CliCommand::IsSet(const std::string& name) const {
  return parser_.isSet(Q(name));
}

std::string CliCommand::Value(const std::string& name) const {
  const QStringList values = parser_.values(Q(name));
  // When an option is given several times, the last one wins. An unset option gives "", so only
  // IsSet tells unset from empty.
  return values.isEmpty() ? std::string() : S(values.last());
}

// When the option is unset, value is left unchanged and the call returns true, so the caller's
// default stands. Double works the same way but checks no range.
bool CliCommand::Int(const std::string& name, int& value, int lo, int hi) const {
  if (!IsSet(name)) return true;
  int n = 0;
  if (!ToInt(Value(name), n) || n < lo || n > hi) {
    UsageError("--" + name + " needs a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + ", not '" + Value(name) + "'");
    return false;
  }
  value = n;
  return true;
}

bool CliCommand::Double(const std::string& name, double& value) const {
  if (!IsSet(name)) return true;
  double x = 0;
  if (!ToDouble(Value(name), x)) {
    UsageError("--" + name + " needs a number, not '" + Value(name) + "'");
    return false;
  }
  value = x;
  return true;
}

// The Offers test comes first so that Qt is never asked about an unregistered "seed". The text
// must be whole, like ToInt, but is read as an unsigned 64-bit number.
std::optional<std::uint64_t> CliCommand::SeedOrClock(std::uint64_t lo, std::uint64_t hi) const {
  if (Offers("seed") && IsSet("seed")) {
    const std::string text = Value("seed");
    std::uint64_t seed = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || seed < lo ||
        seed > hi) {
      UsageError("--seed needs a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", not '" + text + "'");
      return std::nullopt;
    }
    return seed;
  }
  return ClockSeed(lo, hi);
}

std::uint64_t ClockSeed(std::uint64_t lo, std::uint64_t hi) {
  // splitmix64 of the clock's ticks: runs started in the same second still differ.
  std::uint64_t z =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) +
      0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // When lo is 0 and hi is UINT64_MAX, span + 1 would wrap to 0, so z is used whole. Otherwise it
  // is reduced: for 0..2147483647 the seed is z % 2147483648.
  const std::uint64_t span = hi - lo;
  const std::uint64_t seed = lo + (span == UINT64_MAX ? z : z % (span + 1));
  // The seed is printed on stderr, whatever --quiet says, so the run can be repeated.
  std::cerr << "nodrix3-cli: seed " << seed << " (from the clock; --seed " << seed
            << " repeats this run)\n";
  return seed;
}

int CliCommand::UsageError(const std::string& message) const {
  std::string line = message;
  // Qt lists several unknown options on lines of their own.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "nodrix3-cli: " << line << "\nsee nodrix3-cli " << name_ << " --help\n";
  return kExitUsage;
}

namespace {

// kWidth is the width of help lines, and kColumn is the column where option descriptions start.
constexpr std::size_t kWidth = 79, kColumn = 26;

// text wrapped at kWidth, every line after the first indented by indent (the first line is
// assumed to start at that column too).
std::string Wrap(const std::string& text, std::size_t indent) {
  std::string out, line;
  std::size_t start = 0;
  // The text is split at single blanks. Runs of blanks give empty words, which are skipped. A word
  // wider than the line still goes on a line of its own, unbroken.
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // A break happens only when the line already holds a word. With indent 26, a 40-letter line
    // and a 14-letter word, 26+40+1+14 = 81 > 79, so the word starts a new line.
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
    }
    if (!word.empty()) line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  // The result always ends in "\n", even for empty text.
  return out + line + "\n";
}

std::string OptionLine(const std::vector<std::string>& names, const std::string& valueName,
                       const std::string& description) {
  std::string head = "  ";
  // One-letter names get one dash. "  -o, --output FILE" is 19 characters, so 7 blanks pad it to
  // column 26. A head leaving fewer than two blanks puts the description on the next line instead.
  for (const std::string& n : names)
    head += (head.size() > 2 ? ", " : "") + std::string(n.size() == 1 ? "-" : "--") + n;
  if (!valueName.empty()) head += " " + valueName;
  head += head.size() + 2 <= kColumn ? std::string(kColumn - head.size(), ' ')
                                     : "\n" + std::string(kColumn, ' ');
  return head + Wrap(description, kColumn);
}

}  // namespace

std::string CliCommand::Usage(bool all) const {
  std::string text = "Usage: nodrix3-cli " + name_ + (synopsis_.empty() ? "" : " " + synopsis_) +
                     " [options]\n" + Wrap(description_, 0);
  // Appends a heading only for a section that has options, and reports whether it did. The result
  // for Input decides the standard-input sentence below.
  const auto section = [&](OptionSection s, const std::string& heading) {
    std::string lines;
    for (const Option& o : options_)
      if (o.section == s) lines += OptionLine(o.names, o.valueName, o.description);
    if (!lines.empty()) text += "\n" + heading + ":\n" + lines;
    return !lines.empty();
  };
  section(OptionSection::Own, "Options");
  const bool reads = section(OptionSection::Input, "Input options");
  if (all) section(OptionSection::InputFormat, "Options of particular input formats");
  section(OptionSection::Output, "Output options");
  if (all) section(OptionSection::OutputFormat, "Options of particular output formats");
  // Plain --help points to --help-all only when something is hidden there: a full note or options
  // of particular formats.
  text += "\nCommon options:\n" +
          OptionLine({"h", "help"}, {},
                     all || (fullNote_.empty() &&
                             std::none_of(options_.begin(), options_.end(),
                                          [](const Option& o) {
                                            return o.section == OptionSection::InputFormat ||
                                                   o.section == OptionSection::OutputFormat;
                                          }))
                         ? "Shows this help."
                         : "Shows this help; --help-all also the options of particular formats "
                           "and the lists of formats.") +
          OptionLine({"help-all"}, {}, "Shows every option and note.") +
          OptionLine({"quiet"}, {},
                     "Prints no notices (the files written, what was done); errors, and a "
                     "seed taken from the clock, are still printed.");
  text += "\n" + Wrap(std::string(reads ? "A FILE or IN of \"-\" reads standard input; " : "") +
                          "a file to write named \"-\" is standard output.",
                      0);
  if (!note_.empty()) text += "\n" + note_ + (note_.ends_with('\n') ? "" : "\n");
  if (all && !fullNote_.empty()) text += "\n" + fullNote_ + (fullNote_.ends_with('\n') ? "" : "\n");
  return text;
}

namespace {
std::vector<CliCommandEntry>& Registry() {
  // A function-local static is built on first use, so it exists whichever file's static
  // RegisterCommand call comes first.
  static std::vector<CliCommandEntry> commands;
  return commands;
}
}  // namespace

bool RegisterCommand(const CliCommandEntry& entry) {
  auto& commands = Registry();
  // Entries are inserted in name order, which keeps RegisteredCommands sorted. lower_bound places
  // a duplicate name before the existing one.
  const auto at = std::lower_bound(
      commands.begin(), commands.end(), entry,
      [](const CliCommandEntry& a, const CliCommandEntry& b) { return a.name < b.name; });
  commands.insert(at, entry);
  // Always true: the value only initializes each file's const bool.
  return true;
}

const std::vector<CliCommandEntry>& RegisteredCommands() {
  return Registry();
}
