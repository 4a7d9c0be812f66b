#pragma once

// Each test program's own environment (from tavo_test's ENVIRONMENT), set by main().
void applyTestEnvironment();
