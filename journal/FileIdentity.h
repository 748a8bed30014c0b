#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Which file a path names, whatever it is called: a file renamed keeps its identity, and
// a new file made at the old name has another. Consoles sharing a journal tell by it
// whether the file they have open is still the one at the journal's path.
struct TFileIdentity {
    quint64 Device = 0;
    quint64 Node = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// Nothing when nothing is there.
std::optional<TFileIdentity> FileIdentity(const QString& path);
