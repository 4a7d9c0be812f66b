<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>QObject</name>
    <message>
        <source>ID_VERSION_UPDATA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_INSTALLING_TRY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_KNOWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_VERSION_SEARCHING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SEARCHING_VERSION_10SEC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_DOWNLOADING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_DOWNLOADING_NOTICE_MAIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_DOWNLOADING_NOTICE_REF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_DOWNLOAD_FAIL</source>
        <translation>Татаж чадсангүй</translation>
    </message>
    <message>
        <source>ID_PACKAGE_CHECK_FAIL</source>
        <translation>Багц шалгалтад тэнцсэнгүй</translation>
    </message>
    <message>
        <source>ID_UPDATE_SERVICE_MISSING</source>
        <translation>Шинэчлэлийн үйлчилгээ суугаагүй байна</translation>
    </message>
    <message>
        <source>ID_RETRY_AGAIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_TRY_DOWNLOAD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_DO_NEXTTIME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_FINDNEW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_CURRENT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_UPDATE_NOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_INSTALLING_SOFT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_INSTALLING_SOFT_REFER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_UPDATE_FAIL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_UPDATE_SUCCESS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_FINISHED</source>
        <translation>Дууссан</translation>
    </message>
    <message>
        <source>ID_SOFTWARE_ISNEWEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_ISNEWEST_TIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_SOFTWARE_ISNEWEST_TIP2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_INTER_NETWORK_ERROR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_ADJUST_SYSTEM_TIME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_TIPS_NOTE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID_TIPS_OK</source>
        <translation>Тийм</translation>
    </message>
    <message>
        <source>ID_TIPS_CANCEL</source>
        <translation>Цуцлах</translation>
    </message>
</context>
</TS>
