/*
 * Builds the program's command line on top of the shared network options by adding --send and the
 * file arguments it takes. The result is either the options to run with or an exit. Each file
 * named after --send is made absolute and cleaned before it is checked. The paths handed on
 * therefore do not depend on this process's current folder.
 */
#include "CommandLine.h"

#include "platform/InstanceRequest.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

std::variant<ProgramOptions, CommandLineExit> parseProgramOptions(const QStringList &arguments)
{
    NetworkOptions options(u"dozozadur"_s,
        u"Moves and manages files between this PC and a phone on the local network."_s,
        QCommandLineOption(u"announce"_s,
            u"Send announcements to this address only (default: broadcast on every IPv4 network)."_s, u"ADDRESS"_s));
    const QCommandLineOption send(u"send"_s,
        u"Send the FILEs and folders to the phone folder shown in the running program (it starts when none runs); "
        "without a phone they wait for one."_s);
    options.addOptions({ send });
    options.takeArguments(u"FILE"_s, u"With --send: a file or folder to send."_s, u"[FILE…]"_s);
    if (auto exit = options.parse(arguments))
        return *exit;
    const QStringList files = options.parser().positionalArguments();
    // Without --send, any file argument is a mistake. In that case the files to send stay nullopt,
    // unlike the empty list that --send alone gives.
    if (!options.parser().isSet(send)) {
        if (!files.isEmpty())
            return options.error(u"unexpected argument '%1' (files to send follow --send)"_s.arg(files.first()));
        return ProgramOptions { options.network(), std::nullopt };
    }
    QStringList paths;
    QString missing;
    for (const QString &file : files) {
        const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        if (instanceRequest::sendablePath(path))
            paths.append(path);
        else
            missing += u"dozozadur: cannot send '%1': not a file or folder\n"_s.arg(file);
    }
    // Nothing is sent when one is missing: a mistyped name is fixed before anything moves.
    if (!missing.isEmpty())
        return CommandLineExit { 1, missing + u"Nothing was sent.\n"_s };
    // The paths are encoded as the request that would go to a running copy. An empty result means
    // they do not fit, and this is reported before anything starts.
    if (instanceRequest::sendRequest(paths).isEmpty())
        return CommandLineExit { 1, u"dozozadur: too many files at once; send the folder that holds them.\n"_s };
    return ProgramOptions { options.network(), paths };
}
