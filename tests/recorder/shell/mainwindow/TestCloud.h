#pragma once

class FakeClound;

// The cloud panel of these tests: IKsClound::getInstance answers it.
FakeClound &testCloud();
