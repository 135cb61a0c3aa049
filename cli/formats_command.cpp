// tonbo formats: the format table.

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/options.h"

namespace tonbo::cli {
namespace {

// Both flags may be set; RunFormats tests outputNames first, so json then has no effect.
struct FormatsArgs {
  bool json = false;
  bool outputNames = false;
};

std::string Join(const std::vector<std::string>& parts, const char* sep) {
  std::string s;
  for (const auto& p : parts) s += (s.empty() ? "" : sep) + p;
  return s;
}

// Empty entries in a format's extension list are dropped, so neither the table nor the JSON shows
// them.
std::vector<std::string> Extensions(const FormatInfo& f) {
  std::vector<std::string> v;
  for (auto e : f.extensions)
    if (!e.empty()) v.emplace_back(e);
  return v;
}

int RunFormats(const FormatsArgs& a) {
  if (a.outputNames) {
    for (const auto& f : Formats())
      if (f.Writes())
        for (const auto& n : OutputNames(f)) std::puts(n.c_str());
    return kExitOk;
  }
  if (a.json) {
    // Made an array at once, so that it would print as [] and not null if it stayed empty.
    // nlohmann::json sorts its keys by default, so the order written below is not the order
    // printed.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& f : Formats())
      list.push_back({{"key", f.key},
                      {"name", f.name},
                      {"dialog_name", f.displayName},
                      {"extensions", Extensions(f)},
                      {"editor_source_type", f.editorSourceType},
                      {"player_source_type", f.playerSourceType},
                      {"target_kind", f.targetKind},
                      {"reads", f.Reads()},
                      {"writes", f.Writes()},
                      {"output_names", f.Writes() ? OutputNames(f) : std::vector<std::string>{}},
                      {"settings_dialog", f.dialog != nullptr}});
    std::puts(list.dump(2).c_str());
    return kExitOk;
  }
  std::printf("%-9s %-16s %-5s %-5s %-20s %-27s %s\n", "format", "extensions", "read", "write", "output names (--to)",
              "name", "dialog name");
  for (const auto& f : Formats()) {
    // A format that is not written gets "-", so that its column is not left blank.
    const std::string names = f.Writes() ? Join(OutputNames(f), " ") : "-";
    // The widths must match the heading's above. The std::string temporaries live until printf
    // returns, which keeps their c_str() pointers valid.
    std::printf("%-9s %-16s %-5s %-5s %-20s %-27s %s\n", std::string(f.key).c_str(), Join(Extensions(f), " ").c_str(),
                f.Reads() ? "yes" : "no", f.Writes() ? "yes" : "no", names.c_str(), std::string(f.name).c_str(),
                std::string(f.displayName).c_str());
  }
  return kExitOk;
}

}  // namespace

// The run action holds the shared_ptr and the flags store into the same object, so the arguments
// outlive this function. Without withFlags the command runs with both flags false.
void AddFormatsCommand(Command& cmd, bool withFlags) {
  auto args = std::make_shared<FormatsArgs>();
  cmd.OnRun([args] { return RunFormats(*args); });
  if (!withFlags) return;
  cmd.AddFlag("--json", args->json, "as JSON");
  cmd.AddFlag("--output-names", args->outputNames, "only the names --to accepts, one per line");
}

}  // namespace tonbo::cli
