#include "harness/descriptor.hpp"
