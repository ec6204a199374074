<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Kelvaro360</name>
    <message>
        <location filename="../translations.cpp"/>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Open a folder</source>
        <translation>Abrir una carpeta</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>360 spins and JPEG images (*.360 *.jpg *.jpeg *.JPG *.JPEG)</source>
        <translation>Vueltas 360 e imágenes JPEG (*.360 *.jpg *.jpeg *.JPG *.JPEG)</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>%1 to open a spin, %2 a folder, or drop one here</source>
        <translation>%1 para abrir una vuelta, %2 una carpeta, o suéltela aquí</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Fit mode (key F) needs only %1 MB.</source>
        <translation>El modo ajustado (tecla F) solo necesita %1 MB.</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>The first %1 of the %2 frames are good.</source>
        <translation>Los primeros %1 de los %2 fotogramas están bien.</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>The spin opens with them.</source>
        <translation>La vuelta se abre con ellos.</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>row %1</source>
        <translation>fila %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>one turn in %1 s</source>
        <translation>una vuelta en %1 s</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>File (.mp4, .webm, .webp, .gif)</source>
        <translation>Fichero (.mp4, .webm, .webp, .gif)</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Fitted in</source>
        <translation>Ajustado a</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Row</source>
        <translation>Fila</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Loading to export %1</source>
        <translation>Cargando para exportar %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Exporting %1</source>
        <translation>Exportando %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Exported %1</source>
        <translation>Exportado %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Export cancelled</source>
        <translation>Exportación cancelada</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Export failed: %1</source>
        <translation>Falló la exportación: %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Analysing</source>
        <translation>Analizando</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Saving %1</source>
        <translation>Guardando %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Saved %1</source>
        <translation>Guardado %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Save failed: %1</source>
        <translation>Falló el guardado: %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Save cancelled</source>
        <translation>Guardado cancelado</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Analysing %1</source>
        <translation>Analizando %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Corrected (C: original)</source>
        <translation>Corregido (C: original)</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Original (C: corrected)</source>
        <translation>Original (C: corregido)</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Cannot preview the corrections: %1</source>
        <translation>No se pueden previsualizar las correcciones: %1</translation>
    </message>
    <message>
        <location filename="../translations.cpp"/>
        <source>Cannot preview the corrections: the files have changed</source>
        <translation>No se pueden previsualizar las correcciones: los ficheros han cambiado</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>no such file or folder</source>
        <translation>no existe ese fichero o carpeta</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cannot be read: permission denied</source>
        <translation>no se puede leer: permiso denegado</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cannot be read: %1</source>
        <translation>no se puede leer: %1</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>a folder, not a .360 container</source>
        <translation>es una carpeta, no un contenedor .360</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cannot be read: not a regular file</source>
        <translation>no se puede leer: no es un fichero normal</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cannot be read</source>
        <translation>no se puede leer</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>empty, not a .360 container</source>
        <translation>vacío, no es un contenedor .360</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cut short: 1 byte, too few for a .360 container's frame count</source>
        <translation>incompleto: 1 byte, demasiado poco para el número de fotogramas de un contenedor .360</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cut short: %1 bytes, too few for a .360 container's frame count</source>
        <translation>incompleto: %1 bytes, demasiado pocos para el número de fotogramas de un contenedor .360</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>not a .360 container: it does not start with a frame count</source>
        <translation>no es un contenedor .360: no empieza con un número de fotogramas</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cut short, or not a .360 container: it starts with a count of %1 frames, more than its %2 bytes can hold</source>
        <translation>incompleto, o no es un contenedor .360: empieza con %1 fotogramas, más de los que caben en sus %2 bytes</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cut short</source>
        <translation>incompleto</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cut short: the file ends inside frame %1</source>
        <translation>incompleto: el fichero termina dentro del fotograma %1</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>%1 frames, more than a spin may have</source>
        <translation>%1 fotogramas, más de los que puede tener una vuelta</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>could no longer be read while the spin loaded: %1</source>
        <translation>ya no se pudo leer mientras se cargaba la vuelta: %1</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>cut short while the spin loaded</source>
        <translation>se quedó incompleto mientras se cargaba la vuelta</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>this image and those before it are too large together for the memory a spin may take</source>
        <translation>esta imagen y las anteriores juntas son demasiado grandes para la memoria que puede ocupar una vuelta</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>the image is too large for the memory a frame may take</source>
        <translation>la imagen es demasiado grande para la memoria que puede ocupar un fotograma</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>frame %1 is too large for the memory a frame may take</source>
        <translation>el fotograma %1 es demasiado grande para la memoria que puede ocupar un fotograma</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>frames 0 to %1 are too large together for the memory a spin may take</source>
        <translation>los fotogramas 0 a %1 juntos son demasiado grandes para la memoria que puede ocupar una vuelta</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>not a JPEG image</source>
        <translation>no es una imagen JPEG</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>frame %1 is not a JPEG image</source>
        <translation>el fotograma %1 no es una imagen JPEG</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>(it starts with %1)</source>
        <translation>(empieza por %1)</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>a damaged image: %1</source>
        <translation>una imagen dañada: %1</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>frame %1 is a damaged JPEG image: %2</source>
        <translation>el fotograma %1 es una imagen JPEG dañada: %2</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>a folder without .jpg or .jpeg files</source>
        <translation>una carpeta sin ficheros .jpg ni .jpeg</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>neither a .360 container nor a JPEG image</source>
        <translation>no es un contenedor .360 ni una imagen JPEG</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>a .360 container opens alone, without other files</source>
        <translation>un contenedor .360 se abre solo, sin otros ficheros</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>nothing to open</source>
        <translation>no hay nada que abrir</translation>
    </message>
    <message>
        <location filename="../../img360/load_failure.cpp"/>
        <source>row %1 has %2 frames and the first row has %3: the rows of a spin must all have as many frames</source>
        <translation>la fila %1 tiene %2 fotogramas y la primera fila tiene %3: todas las filas de una vuelta deben tener los mismos fotogramas</translation>
    </message>
</context>
</TS>
