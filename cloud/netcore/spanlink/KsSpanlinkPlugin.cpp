#include "KsSpanlinkPlugin.h"
