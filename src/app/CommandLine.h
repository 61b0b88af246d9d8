#pragma once

#include "NetworkOptions.h"

#include <QStringList>

#include <optional>
#include <variant>

struct ProgramOptions
{
    NetworkConfig network;
    // --send: the files and folders to send, as absolute paths; empty after --send alone,
    // nullopt without it.
    std::optional<QStringList> filesToSend;
};

// Parses the program's command line: the options it shares with the phone peer,
// --announce and --send FILE…. Either the options to run with, or how the process ends
// (--help, --version, a mistake, a file to send that is not there). Relative paths to
// send are taken in the current folder.
std::variant<ProgramOptions, CommandLineExit> parseProgramOptions(const QStringList &arguments);
