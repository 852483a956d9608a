#pragma once
// Everything the kernel offers.

#include "Corvane.h"
#include "HLog.h"
#include "HacTime.h"
#include "Kernel.h"
#include "ObjectMgr.h"
#include "PingFan.h"
#include "Reader.h"
#include "SingleTarget.h"
#include "Sounder.h"
