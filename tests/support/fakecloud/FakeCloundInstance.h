#pragma once

class FakeClound;

// The process's one panel for code that reaches it through IKsClound::getInstance(); a test
// executable that links this answers that accessor with it.
FakeClound &fakeCloundInstance();
