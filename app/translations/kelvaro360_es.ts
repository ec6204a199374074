<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Kelvaro360</name>
    <message>
        <location filename="../translations.cpp" line="20"/>
        <source>No JPEG images in the folder</source>
        <translation>No hay imágenes JPEG en la carpeta</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="21"/>
        <source>A .360 file opens alone, without other files</source>
        <translation>Un fichero .360 se abre solo, sin otros ficheros</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="22"/>
        <source>Neither a .360 file nor a JPEG image</source>
        <translation>No es un fichero .360 ni una imagen JPEG</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="23"/>
        <source>Nothing to open</source>
        <translation>No hay nada que abrir</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="24"/>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="25"/>
        <source>Open a folder</source>
        <translation>Abrir una carpeta</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="26"/>
        <source>360 spins and JPEG images (*.360 *.jpg *.jpeg *.JPG *.JPEG)</source>
        <translation>Vueltas 360 e imágenes JPEG (*.360 *.jpg *.jpeg *.JPG *.JPEG)</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="27"/>
        <source>Ctrl+O to open a spin, Ctrl+Shift+O a folder, or drop one here</source>
        <translation>Ctrl+O para abrir una vuelta, Ctrl+Shift+O una carpeta, o suéltela aquí</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="28"/>
        <source>Fit mode (key F) needs only %1 MB.</source>
        <translation>El modo ajustado (tecla F) solo necesita %1 MB.</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="29"/>
        <source>row %1</source>
        <translation>fila %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp" line="30"/>
        <source>one turn in %1 s</source>
        <translation>una vuelta en %1 s</translation>
    </message>
</context>
</TS>
