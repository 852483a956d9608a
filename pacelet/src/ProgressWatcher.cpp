/*
 * Keeps the watcher pointer, null until a run sets it, and the callback that emits progress
 * through it.
 */
#include "pacelet/ProgressWatcher.h"

ProgressWatcher* ProgressWatcher::progressInstance = nullptr;

ProgressWatcher::ProgressWatcher() : QObject(nullptr) {}

ProgressWatcher::~ProgressWatcher() = default;

void ProgressWatcher::progressChangeWrapper(int value)
{
    if (progressInstance)
        emit progressInstance->progressValueChanged(value);
}
