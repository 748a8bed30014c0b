#pragma once

// The anchor of a manual's heading, made as GitHub makes it, so that one link
// ("podrecznik-administratora.md#kopie-zapasowe-dziennika") works on the repository's
// pages and in the program's manual window alike: lower case, spaces to hyphens, every
// character but letters, digits, hyphens and underscores dropped (Polish letters stay).

#include <QString>

QString HeadingSlug(const QString& heading);
