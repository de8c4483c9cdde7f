/*
 * Turns an argument list into one of four subcommands and maps each outcome to an exit status: 0
 * for success, 1 for bad input or a failed read or write, 2 for a malformed command line. RunQgset
 * picks the subcommand from the first argument and passes the whole list on, so args[0] is still
 * the command's name in the Run functions and operands start at index 1. Those functions settle
 * help and syntax before any file is touched, then leave the work to the build, dump, demo and
 * check libraries. Results, including the findings of check, go to out; complaints go to err.
 */
#include "qgset/commands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>

#include "bridge/drop_command.h"
#include "dosfile/dos_errors.h"
#include "dosfile/shared_files.h"
#include "qgset/build.h"
#include "qgset/demo_board.h"
#include "qgset/dump.h"
#include "qgset/help.h"
#include "qgset/setup_check.h"
#include "util/version.h"

namespace qg {
namespace {

bool IsHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

// Answers the usage status itself, so that a caller can report and leave in one return statement.
int Usage(std::ostream& err, const std::string& complaint) {
  err << "qgset: " << complaint << "\n"
      << "Usage: qgset build SOURCE.toml [-o OUTPUT] | qgset dump FILE.DTA|FILE.MNU\n"
      << "       qgset demo DIR | qgset check CONFIG_FILE SYSTEM_DIR\n"
      << "       qgset check --drop DROP_DIR CONFIG_FILE\n"
      << "Try qgset --help.\n";
  return kQgsetUsage;
}

// Has already reported the failure when it answers nullopt, so callers only return a status. An
// empty file is a success and gives an empty string. Binary mode keeps CR LF and other bytes
// unchanged.
std::optional<std::string> ReadWholeFile(const std::string& path, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.bad()) return bytes;
  }
  err << path << ": cannot read: " << std::strerror(errno) << "\n";
  return std::nullopt;
}

// NAME.toml gives NAME.DTA or NAME.MNU in the same directory.
std::string OutputBesideSource(const std::string& source, RecordKind kind) {
  std::filesystem::path out(source);
  // Replaces only the last extension and appends one where there is none: "plain" becomes
  // "plain.MNU", "a.b.toml" becomes "a.b.DTA".
  out.replace_extension(FormatOf(kind).extension);
  return out.string();
}

// Counts from the finished bytes, since the record size depends on the conference count stored in
// them. A question set with 9 conferences has 550-byte records after a 2-byte count, so 552 bytes
// give 1. Needs built.kind to be set.
std::size_t RecordCount(const BuildResult& built) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(built.bytes.data()),
                        built.bytes.size());
  return RecordFileLayout{FormatOf(*built.kind).recordSize, ReadConferenceCount(bytes)}
      .WholeRecords(bytes.size());
}

struct BuildArguments {
  std::string source;
  std::optional<std::string> output;
};

int BuildCommand(const BuildArguments& args, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> source = ReadWholeFile(args.source, err);
  if (!source) return kQgsetInputErrors;
  // Stays empty without -o. The name's kind matters for a source that has no records to show its
  // own kind.
  const std::optional<RecordKind> outputKind =
      args.output ? KindOfFileName(*args.output) : std::nullopt;
  const BuildResult built = BuildFromSource(*source, outputKind);
  for (const SourceError& e : built.errors) {
    err << args.source << ":" << e.at.line << ":" << e.at.column << ": " << e.message << "\n";
  }
  if (!built.ok()) return kQgsetInputErrors;

  // value_or evaluates its argument even when -o was given, so *built.kind is read either way and
  // the ok() check has to come first.
  const std::string output = args.output.value_or(OutputBesideSource(args.source, *built.kind));
  int dosError = 0;
  if (!ReplaceWhole(output, built.bytes, &dosError)) {
    err << output << ": cannot write: " << DosErrorText(dosError) << "\n";
    return kQgsetInputErrors;
  }
  out << output << ": " << RecordCount(built) << " " << FormatOf(*built.kind).tableName
      << " records\n";
  return kQgsetDone;
}

int DumpCommand(const std::string& path, std::ostream& out, std::ostream& err) {
  // The name alone decides the kind, before the file is opened; a wrong extension is therefore
  // reported even if the file does not exist.
  const std::optional<RecordKind> kind = KindOfFileName(path);
  if (!kind) {
    err << path << ": cannot tell a question set from a choice file: the name must end in "
        << ".DTA or .MNU\n";
    return kQgsetInputErrors;
  }
  const std::optional<std::string> bytes = ReadWholeFile(path, err);
  if (!bytes) return kQgsetInputErrors;
  const DumpResult dumped =
      DumpToSource({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, *kind);
  // What could be decoded is printed even when there are problems; the exit status tells the
  // caller that it is incomplete.
  out << dumped.source;
  for (const std::string& problem : dumped.problems) err << path << ": " << problem << "\n";
  return dumped.ok() ? kQgsetDone : kQgsetInputErrors;
}

// Arguments are judged from left to right, so "build a.toml --help" prints help while "build
// --force --help" stops at the unknown option. If -o is repeated, the last one counts.
int RunBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BuildArguments parsed;
  bool haveSource = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (IsHelp(args[i])) {
      out << BuildHelp();
      return kQgsetDone;
    }
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) return Usage(err, "-o needs an output file name");
      // Takes the next argument whatever it looks like, and steps past it so that it is not
      // mistaken for the source.
      parsed.output = args[++i];
    } else if (args[i].starts_with("-") && args[i] != "-") {
      return Usage(err, "unknown option " + args[i]);
    } else if (haveSource) {
      return Usage(err, "build takes one source file");
    } else {
      parsed.source = args[i];
      haveSource = true;
    }
  }
  if (!haveSource) return Usage(err, "build needs a source file");
  return BuildCommand(parsed, out, err);
}

int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (IsHelp(args[i])) {
      out << DumpHelp();
      return kQgsetDone;
    }
  }
  if (args.size() != 2) return Usage(err, "dump takes one file");
  if (args[1].starts_with("-")) return Usage(err, "unknown option " + args[1]);
  return DumpCommand(args[1], out, err);
}

// Arguments of a command that takes exactly count operands and --help.
std::optional<int> OperandsOrExit(const std::vector<std::string>& args, std::size_t count,
                                  std::string_view help, std::ostream& out, std::ostream& err) {
  // A returned value means "stop with this status", nullopt means "go on". The first help request
  // or unknown option from the left decides.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (IsHelp(args[i])) {
      out << help;
      return kQgsetDone;
    }
    if (args[i].starts_with("-")) return Usage(err, "unknown option " + args[i]);
  }
  if (args.size() != count + 1)
    return Usage(
        err, args[0] + " takes " + std::to_string(count) + (count == 1 ? " operand" : " operands"));
  return std::nullopt;
}

int RunDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Tests whether a status is present, not whether it is nonzero: after --help the status is 0 and
  // the command must still stop.
  if (auto exit = OperandsOrExit(args, 1, DemoHelp(), out, err)) return *exit;
  std::vector<std::string> problems;
  if (!WriteDemoBoard(args[1], problems)) {
    for (const std::string& p : problems) err << "qgset demo: " << p << "\n";
    return kQgsetInputErrors;
  }
  const std::filesystem::path door = std::filesystem::path(args[1]) / DemoBoardNames::kDoorDir;
  out << "Demo board written to " << args[1] << ". Drive C: is that directory:\n"
      << "  export DOSDRIVE_C=" << args[1] << "\n"
      << "  cd " << door.string() << "\n"
      << "  qgset check " << DemoBoardNames::kConfigFile << " '" << DemoBoardNames::kSystemDir
      << "'\n"
      << "  quizgate " << DemoBoardNames::kConfigFile << " '" << DemoBoardNames::kSystemDir
      << "' LOCAL\n";
  return kQgsetDone;
}

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The drop form names the drop directory as the door's command line does.
  const bool drop = args.size() > 1 && args[1] == drop::kDropOption;
  std::vector<std::string> operands = args;
  // Without the option both forms have the same shape: check, --drop, DIR, CONFIG becomes check,
  // DIR, CONFIG, so one operand count serves both. The option is recognized only directly after
  // "check".
  if (drop) operands.erase(operands.begin() + 1);
  if (auto exit = OperandsOrExit(operands, 2, CheckHelp(), out, err)) return *exit;
  const std::vector<SetupFinding> findings =
      drop ? CheckDropSetup(operands[1], operands[2]) : CheckSetup(operands[1], operands[2]);
  for (const SetupFinding& f : findings) out << FindingLine(f) << "\n";
  // Findings that are not errors are printed but leave the status at 0.
  return HasError(findings) ? kQgsetInputErrors : kQgsetDone;
}

}  // namespace

int RunQgset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Has to come first, because the tests below read args[0].
  if (args.empty()) return Usage(err, "no command");
  if (IsHelp(args[0]) || args[0] == "help") {
    out << GeneralHelp();
    return kQgsetDone;
  }
  if (args[0] == "--version") {
    out << VersionLines("qgset");
    return kQgsetDone;
  }
  if (args[0] == "build") return RunBuild(args, out, err);
  if (args[0] == "dump") return RunDump(args, out, err);
  if (args[0] == "demo") return RunDemo(args, out, err);
  if (args[0] == "check") return RunCheck(args, out, err);
  return Usage(err, "unknown command " + args[0]);
}

}  // namespace qg
