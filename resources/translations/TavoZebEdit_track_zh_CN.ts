<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KsZebEffectWidget</name>
    <message>
        <source>ID_EFFECT_LEFT</source>
        <translation>从左划入</translation>
    </message>
    <message>
        <source>ID_EFFECT_RIGHT</source>
        <translation>从右划入</translation>
    </message>
    <message>
        <source>ID_EFFECT_INOUT</source>
        <translation>淡入淡出</translation>
    </message>
    <message>
        <source>ID_EFFECT_SETTING</source>
        <translation>转场设置</translation>
    </message>
</context>
<context>
    <name>KsZebTrackSliceWidget</name>
    <message>
        <source>ID_PARSE_ERROR</source>
        <translation>解析失败</translation>
    </message>
</context>
</TS>
