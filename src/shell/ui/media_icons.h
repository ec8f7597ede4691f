#pragma once
// Pictures of the player's buttons (previous, play, pause, stop, next) and of
// the lyrics window's test and save buttons: the desktop theme's picture when
// it has one, else a built-in picture drawn to the same meaning.
#include <QIcon>

enum class MediaIcon { Previous, Play, Pause, Stop, Next, TestTimes, Save };

QIcon MediaIconFor(MediaIcon which);
// The built-in picture alone.
QIcon BuiltInMediaIcon(MediaIcon which);
