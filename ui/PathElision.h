// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontMetrics>
#include <QString>

// A path shortened to `width` pixels in the middle of its folder part: the file
// name (the last component, with its separator) stays whole, so that two long
// paths in one folder still read apart. Only a name that is itself too wide is
// shortened in its own middle.
QString ElidePathInMiddle(const QString& path, const QFontMetrics& metrics, int width);
