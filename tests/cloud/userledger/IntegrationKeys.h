#pragma once

// The "commonKey" the integration tests give the client and the fake cloud alike.
const char *const kCommonKey = "testkey0pc12";
