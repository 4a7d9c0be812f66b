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
</context>
</TS>
