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
</context>
</TS>
