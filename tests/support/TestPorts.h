#pragma once

// Pseudo-terminals standing for named ports: the test plays the apparatus on each
// master side and names the slaves to the console through VELMORA_PORTS.

#include <QFile>
#include <QStringList>
#include <QTest>
#include <map>
#include <memory>
#include <vector>

#include "PosixPort.h"
#include "SettingsFile.h"
#include "TestPty.h"

class TestPorts {
public:
    ~TestPorts() { qunsetenv("VELMORA_PORTS"); }

    // extra: entries passed through as written, e.g. "LPT1=/dev/null".
    void Set(const QStringList& names, const QStringList& extra = {})
    {
        FExtra = extra;
        for (const QString& name : names)
            Add(name);
    }

    // A port that appears, as an adapter plugged in.
    void Add(const QString& name)
    {
        auto pty = std::make_unique<TestPty>();
        QVERIFY(pty->IsValid());
        FNames << name;
        FPtys[name] = std::move(pty);
        Publish();
    }

    // A port that vanishes, as an adapter unplugged.
    void Remove(const QString& name)
    {
        FNames.removeAll(name);
        FPtys.erase(name);
        Publish();
    }

    TestPty& operator[](const QString& name) { return *FPtys.at(name); }

    // Holds a port as another program would.
    void Hold(const QString& name)
    {
        auto holder = std::make_unique<TPosixPort>();
        QVERIFY(!holder->Open(FPtys.at(name)->SlavePath()));
        FHolders.push_back(std::move(holder));
    }

    // The programs holding ports end.
    void Release() { FHolders.clear(); }

    static void WriteSettings(const QByteArray& content)
    {
        QFile file(SettingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray ReadSettings()
    {
        QFile file(SettingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private:
    void Publish()
    {
        QStringList entries;
        for (const QString& name : FNames)
            entries << name + "=" + QString::fromStdString(FPtys.at(name)->SlavePath());
        entries << FExtra;
        qputenv("VELMORA_PORTS", entries.join(';').toLocal8Bit());
    }

    QStringList FNames;
    QStringList FExtra;
    std::map<QString, std::unique_ptr<TestPty>> FPtys;
    std::vector<std::unique_ptr<TPosixPort>> FHolders;
};
