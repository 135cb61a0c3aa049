#pragma once
// The flags shared by tonbo's subcommands and how they reach the converter.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "core/converter.h"
#include "core/format_table.h"

namespace tonbo::cli {

// How an input is read: conversion parameters, detail settings, ".txt".
struct ReadOptions {
  std::optional<int> velocity, transpose, speed, program, silentTrack;
  std::optional<int> shortCut, lowCut;
  bool joinShortRests = false, noSubSixteenth = false, highNotePriority = false, pseudoChord = false;
  std::string txtAs;  // cmd | mml | mld | none
  bool player = false;
};

// Single export-settings fields, set after the dialog's opening values.
struct ExportOptions {
  std::optional<std::string> title, header;
  std::optional<int> tempo, key, noteLimit, instrument;
  bool copyProhibit = false, triplet16 = false, mail = false;
  bool alsTieToRest = false, alsRestBetweenRepeats = false, alsApproxTriplets = false;
  bool raw = false;
};

void AddReadOptions(CLI::App& app, ReadOptions& o);
void AddExportOptions(CLI::App& app, ExportOptions& o);

// A converter of the right program with the read options applied.
std::unique_ptr<Converter> MakeConverter(const ReadOptions& o);

// Reads `path` into the converter's stream by the converter's type table;
// false with a message on stderr when it cannot.
bool ReadMelody(Converter& c, const std::string& path, int* sourceType = nullptr);

// Export settings for writing `format`: the dialog's opening values for the
// melody just read, confirmed with OK (unless --raw), then the flags.
void PrepareExport(Converter& c, const FormatInfo& format, const ExportOptions& o);

// One line on stderr: "tonbo: <what>".
void Complain(const std::string& what);

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace tonbo::cli
