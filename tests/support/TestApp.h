#pragma once

#include "ScriptedPrompter.h"
#include "app/Application.h"

#include <QTemporaryDir>

#include <memory>

// The real application on loopback and its own ports, with a temporary set.ini and a
// scripted prompter.
struct TestApp
{
    TestApp();
    ~TestApp();

    // Builds and starts the application (the first announcement goes out here).
    void start();

    quint16 portBase;
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    std::unique_ptr<Application> app;
};

namespace testing {

// The captions of the phone list's rows, as shown, and how many there are.
QStringList phoneRows(Application &app);
int phoneRowCount(Application &app);

} // namespace testing
