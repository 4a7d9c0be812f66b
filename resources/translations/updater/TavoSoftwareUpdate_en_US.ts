<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>ID_VERSION_UPDATA</source>
        <translation>check for updates</translation>
    </message>
    <message>
        <source>ID_INSTALLING_TRY</source>
        <translation>Other Software is installing...,please wait</translation>
    </message>
    <message>
        <source>ID_KNOWN</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ID_VERSION_SEARCHING</source>
        <translation>Checking version</translation>
    </message>
    <message>
        <source>ID_SEARCHING_VERSION_10SEC</source>
        <translation>Please wait for 10 seconds...</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_DOWNLOADING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_DOWNLOADING_NOTICE_MAIN</source>
        <translation>Downloading...,already downloaded</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_DOWNLOADING_NOTICE_REF</source>
        <translation>Resource Downloading...</translation>
    </message>
    <message>
        <source>ID_DOWNLOAD_FAIL</source>
        <translation>Download Failed</translation>
    </message>
    <message>
        <source>ID_PACKAGE_CHECK_FAIL</source>
        <translation>Package Check Failed</translation>
    </message>
    <message>
        <source>ID_UPDATE_SERVICE_MISSING</source>
        <translation>The update service is not installed: reinstall the software to get updates</translation>
    </message>
    <message>
        <source>ID_RETRY_AGAIN</source>
        <translation>Click To Retry</translation>
    </message>
    <message>
        <source>ID_TRY_DOWNLOAD</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>ID_DO_NEXTTIME</source>
        <translation>Next Time</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_FINDNEW</source>
        <translation>Find a new version</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_CURRENT</source>
        <translation>Current version</translation>
    </message>
    <message>
        <source>ID_UPDATE_NOW</source>
        <translation>Update </translation>
    </message>
    <message>
        <source>ID_INSTALLING_SOFT</source>
        <translation>Installing...</translation>
    </message>
    <message>
        <source>ID_INSTALLING_SOFT_REFER</source>
        <translation>Resource Installing...</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_UPDATE_FAIL</source>
        <translation>Update Failed</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_UPDATE_SUCCESS</source>
        <translation>Update Succeeded</translation>
    </message>
    <message>
        <source>ID_FINISHED</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_ISNEWEST</source>
        <translation>It's the latest version</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_ISNEWEST_TIP</source>
        <translation>It's the latest version, do not need to update</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_ISNEWEST_TIP2</source>
        <translation>You can use the new version after next startup</translation>
    </message>
    <message>
        <source>ID_INTER_NETWORK_ERROR</source>
        <translation>Network Error</translation>
    </message>
    <message>
        <source>ID_ADJUST_SYSTEM_TIME</source>
        <translation>Please calibrate the local system time</translation>
    </message>
    <message>
        <source>ID_TIPS_NOTE</source>
        <translation>The software is downloading,stop it?</translation>
    </message>
    <message>
        <source>ID_TIPS_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ID_TIPS_CANCEL</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
