#pragma once

#include "wire/NetworkConfig.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How a command line ends the process before the program proper starts: --help and
// --version print to standard output and end with 0; a mistake prints the reason and
// the usage to standard error and ends with 2.
struct CommandLineExit
{
    static constexpr int usageError = 2;

    int code = 0;
    QString text;

    // Prints the text where it belongs and returns the exit code.
    int print() const;
};

// The command line the program and the phone peer share: --listen, --port-base, the
// address option each has of its own (--announce / --search), --help and --version,
// their checks, and the loopback switch applied last. Parsing needs no application
// object, so --help and --version answer without a display.
class NetworkOptions final
{
public:
    // targetOption: the option whose IPv4 address becomes NetworkConfig::targetAddress.
    NetworkOptions(const QString &programName, const QString &description, const QCommandLineOption &targetOption);

    // The program's own further options; read them through parser() after parse().
    void addOptions(const QList<QCommandLineOption> &options);
    // Lets the command line carry arguments besides the options, shown in the usage as
    // name; without this call any such argument is a mistake.
    void takeArguments(const QString &name, const QString &description, const QString &syntax);

    // arguments: the whole command line, program first. Empty when the program goes on.
    std::optional<CommandLineExit> parse(const QStringList &arguments);

    const QCommandLineParser &parser() const { return m_parser; }
    const NetworkConfig &network() const { return m_network; }

    // The exit for a mistake the program finds in its own options.
    CommandLineExit error(const QString &reason) const;

    // argv as the program received it, in the local encoding.
    static QStringList arguments(int argc, char *argv[]);

private:
    QString usage() const;

    QString m_programName;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_listen;
    QCommandLineOption m_portBase;
    QCommandLineOption m_target;
    bool m_takesArguments = false;
    NetworkConfig m_network;
};

// What the user is told when the program cannot open some of its listening ports.
// ports: the ones that failed, as "UDP 6200" or "TCP 6201".
QString portsTakenNotice(const QStringList &ports);
