// libTCaptureInterface.so: the capture factory; its code is in TCaptureFactory.cpp.
