<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English is the source language: this file holds only the plural forms of the texts that
     count something, kept by hand (the update_translations target leaves it alone). -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Veltrane</name>
    <message numerus="yes">
        <source>%n rates</source>
        <translation>
            <numerusform>%n rate</numerusform>
            <numerusform>%n rates</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Searching the crystal catalogue for %n rates...</source>
        <translation>
            <numerusform>Searching the crystal catalogue for %n rate...</numerusform>
            <numerusform>Searching the crystal catalogue for %n rates...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Ranked %1 crystals for %n rates</source>
        <translation>
            <numerusform>Ranked %1 crystals for %n rate</numerusform>
            <numerusform>Ranked %1 crystals for %n rates</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rates from %1 to %2 baud</source>
        <translation>
            <numerusform>%n rate from %1 to %2 baud</numerusform>
            <numerusform>%n rates from %1 to %2 baud</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n rates reached, deviation from %2 % to %3 %.</source>
        <translation>
            <numerusform>%1: %n rate reached, deviation from %2 % to %3 %.</numerusform>
            <numerusform>%1: %n rates reached, deviation from %2 % to %3 %.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n settings for %1 baud</source>
        <translation>
            <numerusform>%n setting for %1 baud</numerusform>
            <numerusform>%n settings for %1 baud</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rates at %1 Hz</source>
        <translation>
            <numerusform>%n rate at %1 Hz</numerusform>
            <numerusform>%n rates at %1 Hz</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied %n rows</source>
        <translation>
            <numerusform>Copied %n row</numerusform>
            <numerusform>Copied %n rows</numerusform>
        </translation>
    </message>
</context>
</TS>
