// Record-mode keys (placeholder: record mode ends at once).
#include "app/record_keys.h"

int handleRecordKey() { return 0; }

void finishRecording() {}
