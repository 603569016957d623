#include "phone/phone_status.h"

PhoneStatusRecord PhoneStatus = {};
