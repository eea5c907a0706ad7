// SPDX-License-Identifier: GPL-3.0-or-later
// One nodrix3-cli command's options, parsed with QCommandLineParser so that --help, unknown
// options and missing values behave alike in every command and the usage text is generated.
#pragma once
#include <QCommandLineParser>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitUndefined = 3;  // some results could not be computed; the rest are out

// Where an option shows in --help: the command's own first, then reading and writing; the
// options of particular formats only in --help-all.
enum class OptionSection { Own, Input, InputFormat, Output, OutputFormat };

class CliCommand {
 public:
  // positionals: the synopsis after the command's name ("IN OUT", "FILE...").
  CliCommand(std::string name, std::string positionals, const std::string& description);

  // names: "window-size", or "o,output" for a short and a long name. A switch has no valueName.
  // Adding names already added appends the description to theirs. defaultValue, when given,
  // ends the description as "(default X)." so that --help states what an option left out means.
  void Add(const std::string& names, const std::string& description,
           const std::string& valueName = {}, const std::string& defaultValue = {});
  // The section of the options added from now on (Own until changed).
  void SetSection(OptionSection section) { section_ = section; }
  // A paragraph after the generated option list (file layouts, defaults).
  void AddNote(const std::string& text) { note_ += text; }
  // A paragraph shown by --help-all only (the lists of formats).
  void AddFullNote(const std::string& text) { fullNote_ += text; }
  // The --seed option, from lo to hi; without it a seed drawn from the clock, printed on stderr
  // even with --quiet so that the run can be repeated. nullopt after a usage error.
  std::optional<std::uint64_t> SeedOrClock(std::uint64_t lo, std::uint64_t hi) const;

  // nullopt when the command goes on; else the exit status to end with: --help (--help-all)
  // prints the usage on stdout (0); an unknown option, a missing value or a wrong number of
  // positional arguments is a usage error (2).
  std::optional<int> Parse(const std::vector<std::string>& args, std::size_t minPositionals,
                           std::size_t maxPositionals);

  // Whether the command takes the option (asking QCommandLineParser about one it was not given
  // prints a warning).
  bool Offers(const std::string& name) const;
  bool IsSet(const std::string& name) const;
  std::string Value(const std::string& name) const;  // the last one given
  const std::vector<std::string>& Positionals() const { return positionals_; }

  // Reads an integer option into value when set: false (after a usage error on stderr) when it
  // is not a whole number from lo to hi.
  bool Int(const std::string& name, int& value, int lo, int hi) const;
  bool Double(const std::string& name, double& value) const;

  // Prints "nodrix3-cli: " + message on one line and "see nodrix3-cli NAME --help" on stderr, so
  // that a typo in a script's log is not buried under the help; returns kExitUsage.
  int UsageError(const std::string& message) const;
  // all: every option and note (--help-all); else the command's own options first, the reading
  // and writing ones after, without the options of particular formats.
  std::string Usage(bool all = false) const;

 private:
  struct Option {
    std::vector<std::string> names;
    std::string description, valueName;
    OptionSection section;
  };
  std::string name_, synopsis_, description_, note_, fullNote_;
  OptionSection section_ = OptionSection::Own;
  QCommandLineParser parser_;
  std::vector<Option> options_;
  std::vector<std::string> positionals_;
};

// A seed from lo to hi drawn from the clock and printed on stderr (even with --quiet), with the
// --seed that repeats the run.
std::uint64_t ClockSeed(std::uint64_t lo, std::uint64_t hi);

// Whole-string conversions without locale; false when the text is not entirely a number.
bool ToInt(const std::string& text, int& value);
bool ToDouble(const std::string& text, double& value);

// The commands register themselves, each in its own file, so adding a command touches no
// shared table:
//   const bool kRegistered = RegisterCommand({"name", "FILE", "what it does", RunName});
struct CliCommandEntry {
  std::string_view name, synopsis, summary;
  int (*run)(const std::vector<std::string>& args);
};
bool RegisterCommand(const CliCommandEntry& entry);
const std::vector<CliCommandEntry>& RegisteredCommands();  // sorted by name
