// Call handling.
#include "phone/call_handling.h"

// not built yet: opens the telephony lines and follows their call states.
void StartCallMonitoring(const WCHAR*) {}
// not built yet: closes the telephony lines.
void StopCallMonitoring() {}
