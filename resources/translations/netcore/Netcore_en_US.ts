<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>ID_CLOST_SOFTWARE</source>
        <translation>Close Software</translation>
    </message>
    <message>
        <source>ID_DOWNLOAD_FAIL</source>
        <translation>Download Failed</translation>
    </message>
    <message>
        <source>ID_DOWNLOAD_SUCCESS</source>
        <translation>Download Success</translation>
    </message>
    <message>
        <source>ID_DOWNLOAD_WAIDING</source>
        <translation>Waiting For Download</translation>
    </message>
    <message>
        <source>ID_DO_NEXTTIME</source>
        <translation>nexttime</translation>
    </message>
    <message>
        <source>ID_FINISHED</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>ID_INSTALLING_SOFT</source>
        <translation>Installing</translation>
    </message>
    <message>
        <source>ID_INSTALLING_TRY</source>
        <translation>Software Installing,Please wait.</translation>
    </message>
    <message>
        <source>ID_INSTALL_AGAIN</source>
        <translation>Try Again</translation>
    </message>
    <message>
        <source>ID_INSTALL_FAILED</source>
        <translation>Install Failed</translation>
    </message>
    <message>
        <source>ID_INSTALL_NOW</source>
        <translation>install now</translation>
    </message>
    <message>
        <source>ID_INSTALL_SUCCESS</source>
        <translation>Install Success</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_ABOUT</source>
        <translation>RelatedSoft</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_INSTALLSUCCESS</source>
        <translation>Software Installed Success</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_WILLCLOSE</source>
        <translation>Shut Down Software</translation>
    </message>
    <message>
        <source>ID_USED_NOW</source>
        <translation>Used Now</translation>
    </message>
    <message>
        <source>ID_VERSION_UPDATA</source>
        <translation>Software Update</translation>
    </message>
</context>
<context>
    <name>UpdatePage</name>
    <message>
        <source>ID_DOWNLOAD_ALREADY</source>
        <translation>downloaded</translation>
    </message>
    <message>
        <source>ID_DOWNLOAD_ERROR</source>
        <translation>download error</translation>
    </message>
    <message>
        <source>ID_DOWNLOAD_UN</source>
        <translation>not</translation>
    </message>
    <message>
        <source>ID_DO_NEXTTIME</source>
        <translation>nexttime</translation>
    </message>
    <message>
        <source>ID_INSTALL_NOW</source>
        <translation>install now</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_UPDATE</source>
        <translation>Software update</translation>
    </message>
    <message>
        <source>ID_TRY_DOWNLOAD</source>
        <translation>try</translation>
    </message>
    <message>
        <source>ID_TRY_NEXTTIME</source>
        <translation>nexttime</translation>
    </message>
    <message>
        <source>ID_UPDATE_CHECKRESULT</source>
        <translation>results</translation>
    </message>
    <message>
        <source>ID_UPDATE_DOWNLOAD</source>
        <translation>downloading</translation>
    </message>
    <message>
        <source>ID_UPDATE_NEXTTIME</source>
        <translation>next time</translation>
    </message>
    <message>
        <source>ID_UPDATE_NOW</source>
        <translation>update now</translation>
    </message>
</context>
</TS>
