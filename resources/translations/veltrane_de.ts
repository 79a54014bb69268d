<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Veltrane</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>1&amp;5MBaud</source>
        <translation>1&amp;5MBaud</translation>
    </message>
    <message>
        <source>1&amp;8MBaud</source>
        <translation>1&amp;8MBaud</translation>
    </message>
    <message>
        <source>C&amp;alculate</source>
        <translation>Be&amp;rechnen</translation>
    </message>
    <message>
        <source>Desired Baudrate :</source>
        <translation>Gewünschte Baudrate :</translation>
    </message>
    <message>
        <source>Next Higher Possible Baudrate :</source>
        <translation>Nächsthöhere mögliche Baudrate :</translation>
    </message>
    <message>
        <source>Next Lower Possible Baudrate :</source>
        <translation>Nächsttiefere mögliche Baudrate :</translation>
    </message>
    <message>
        <source>Exact Baudrate :</source>
        <translation>Exakte Baudrate :</translation>
    </message>
    <message>
        <source>Baudrate Divisor Value :</source>
        <translation>Baudraten-Teilerwert :</translation>
    </message>
    <message>
        <source>Crystal Frequency :</source>
        <translation>Quarzfrequenz :</translation>
    </message>
    <message>
        <source>Divisor Value :</source>
        <translation>Teilerwert :</translation>
    </message>
    <message>
        <source>Times Clock Value :</source>
        <translation>Times-Clock-Wert :</translation>
    </message>
    <message>
        <source>Clock Prescaler :</source>
        <translation>Takt-Vorteiler :</translation>
    </message>
    <message>
        <source>UART Settings (950) (hexadecimal settings)</source>
        <translation>UART-Einstellungen (950) (hexadezimale Werte)</translation>
    </message>
    <message>
        <source>Baudrate Settings (decimal values)</source>
        <translation>Baudrate-Einstellungen (Dezimalwerte)</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 Veltrane</source>
        <translation>Copyright (C) 2026 Veltrane</translation>
    </message>
    <message>
        <source>Veltrane Application</source>
        <translation>Veltrane-Anwendung</translation>
    </message>
    <message>
        <source>About Veltrane</source>
        <translation>Über Veltrane</translation>
    </message>
    <message>
        <source>&amp;About Veltrane...</source>
        <translation>Ü&amp;ber Veltrane...</translation>
    </message>
    <message>
        <source>The value for the desired baudrate is invalid</source>
        <translation>Der Wert für die gewünschte Baudrate ist ungültig</translation>
    </message>
    <message>
        <source>The value for the crystal frequency is invalid</source>
        <translation>Der Wert für die Quarzfrequenz ist ungültig</translation>
    </message>
    <message>
        <source>The value for the baudrate divisor is invalid</source>
        <translation>Der Wert für den Baudraten-Teiler ist ungültig</translation>
    </message>
    <message>
        <source>The resulting clock frequency is out of range</source>
        <translation>Die resultierende Taktfrequenz liegt außerhalb des zulässigen Bereichs</translation>
    </message>
    <message>
        <source>Copy &amp;Results</source>
        <translation>&amp;Ergebnisse kopieren</translation>
    </message>
    <message>
        <source>&amp;Workbench...</source>
        <translation>&amp;Werkbank...</translation>
    </message>
    <message>
        <source>The workbench could not be opened.

</source>
        <translation>Die Werkbank konnte nicht geöffnet werden.

</translation>
    </message>
    <message>
        <source>Cr&amp;ystal Finder</source>
        <translation>Quarzs&amp;uche</translation>
    </message>
    <message>
        <source>Rate&amp;s:</source>
        <translation>&amp;Baudraten:</translation>
    </message>
    <message>
        <source>Rates the crystal must serve</source>
        <translation>Baudraten, die der Quarz erzeugen muss</translation>
    </message>
    <message>
        <source>Rates read</source>
        <translation>Gelesene Baudraten</translation>
    </message>
    <message>
        <source>F&amp;ind Crystals</source>
        <translation>Quarze &amp;finden</translation>
    </message>
    <message>
        <source>Crystal search progress</source>
        <translation>Fortschritt der Quarzsuche</translation>
    </message>
    <message>
        <source>A&amp;pply Crystal</source>
        <translation>Quarz &amp;übernehmen</translation>
    </message>
    <message>
        <source>Crystals ranked</source>
        <translation>Quarze nach Rang</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not %2</source>
        <translation>„%1“ ist nicht %2</translation>
    </message>
    <message>
        <source>give at least one rate</source>
        <translation>mindestens eine Baudrate angeben</translation>
    </message>
    <message>
        <source>Rates: %1</source>
        <translation>Baudraten: %1</translation>
    </message>
    <message>
        <source>Crystal search cancelled</source>
        <translation>Quarzsuche abgebrochen</translation>
    </message>
    <message>
        <source>The ranking is for the earlier configuration: find crystals again for this one</source>
        <translation>Die Rangliste gilt für die frühere Konfiguration: Quarze für diese neu suchen</translation>
    </message>
    <message>
        <source>Crystal %1 Hz put into the calculator, which calculated with it</source>
        <translation>Quarz mit %1 Hz in den Rechner übernommen und damit berechnet</translation>
    </message>
    <message>
        <source>P&amp;lot</source>
        <translation>&amp;Diagramm</translation>
    </message>
    <message>
        <source>S&amp;pan:</source>
        <translation>&amp;Bereich:</translation>
    </message>
    <message>
        <source>Plot span</source>
        <translation>Diagrammbereich</translation>
    </message>
    <message>
        <source>300 to the bound, logarithmic</source>
        <translation>300 bis zur Obergrenze, logarithmisch</translation>
    </message>
    <message>
        <source>Plot progress</source>
        <translation>Fortschritt des Diagramms</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Save &amp;Image...</source>
        <translation>Bild &amp;speichern...</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>PNG images (*.png);;SVG images (*.svg)</source>
        <translation>PNG-Bilder (*.png);;SVG-Bilder (*.svg)</translation>
    </message>
    <message>
        <source>Deviation plot</source>
        <translation>Abweichungsdiagramm</translation>
    </message>
    <message>
        <source>Desired rate (baud)</source>
        <translation>Gewünschte Baudrate (Baud)</translation>
    </message>
    <message>
        <source>Deviation (%)</source>
        <translation>Abweichung (%)</translation>
    </message>
    <message>
        <source>Exhaustive best</source>
        <translation>Bestes der vollständigen Suche</translation>
    </message>
    <message>
        <source>Calculator&apos;s search</source>
        <translation>Suche des Rechners</translation>
    </message>
    <message>
        <source>Deviation at %1 Hz, %2</source>
        <translation>Abweichung bei %1 Hz, %2</translation>
    </message>
    <message>
        <source>%1
%2 baud: deviation %3 %, passes from %4 % to %5 %
divisor %6, times clock %7, prescaler %8</source>
        <translation>%1
%2 Baud: Abweichung %3 %, besteht von %4 % bis %5 %
Teiler %6, Times Clock %7, Vorteiler %8</translation>
    </message>
    <message>
        <source>Computing the plot...</source>
        <translation>Berechne das Diagramm...</translation>
    </message>
    <message>
        <source>Plot cancelled; it shows the last finished one</source>
        <translation>Diagramm abgebrochen; es zeigt das zuletzt fertige</translation>
    </message>
    <message>
        <source>Wrote %1</source>
        <translation>%1 geschrieben</translation>
    </message>
    <message>
        <source>Could not write %1: %2; any old file is kept</source>
        <translation>%1 konnte nicht geschrieben werden: %2; eine vorhandene Datei bleibt erhalten</translation>
    </message>
    <message>
        <source>nothing to write</source>
        <translation>nichts zu schreiben</translation>
    </message>
    <message>
        <source>Setti&amp;ngs</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Ran&amp;k by:</source>
        <translation>Sort&amp;ieren nach:</translation>
    </message>
    <message>
        <source>Rank settings by</source>
        <translation>Einstellungen sortieren nach</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Abweichung</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>Reserve</translation>
    </message>
    <message>
        <source>Settings for the desired rate</source>
        <translation>Einstellungen für die gewünschte Baudrate</translation>
    </message>
    <message>
        <source>S&amp;tandard Rates</source>
        <translation>S&amp;tandard-Baudraten</translation>
    </message>
    <message>
        <source>Standard rates</source>
        <translation>Standard-Baudraten</translation>
    </message>
    <message>
        <source>&amp;Copy Rows</source>
        <translation>&amp;Zeilen kopieren</translation>
    </message>
    <message>
        <source>E&amp;xport CSV...</source>
        <translation>CSV e&amp;xportieren...</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>CSV exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>✓ ok</source>
        <translation>✓ ok</translation>
    </message>
    <message>
        <source>! tight</source>
        <translation>! knapp</translation>
    </message>
    <message>
        <source>✗ fails</source>
        <translation>✗ scheitert</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Calculator finds</source>
        <translation>Rechner findet</translation>
    </message>
    <message>
        <source>Rank</source>
        <translation>Rang</translation>
    </message>
    <message>
        <source>Divisor (hex)</source>
        <translation>Teiler (hex)</translation>
    </message>
    <message>
        <source>Divisor</source>
        <translation>Teiler</translation>
    </message>
    <message>
        <source>Times clock (hex)</source>
        <translation>Times Clock (hex)</translation>
    </message>
    <message>
        <source>Times clock</source>
        <translation>Times Clock</translation>
    </message>
    <message>
        <source>Prescaler (hex)</source>
        <translation>Vorteiler (hex)</translation>
    </message>
    <message>
        <source>Prescaler</source>
        <translation>Vorteiler</translation>
    </message>
    <message>
        <source>Divides by</source>
        <translation>Teilt durch</translation>
    </message>
    <message>
        <source>Produced</source>
        <translation>Erzeugt</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Toleranz</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>Calculator&apos;s choice</source>
        <translation>Wahl des Rechners</translation>
    </message>
    <message>
        <source>Best divisor (hex)</source>
        <translation>Bester Teiler (hex)</translation>
    </message>
    <message>
        <source>Best times clock (hex)</source>
        <translation>Bester Times Clock (hex)</translation>
    </message>
    <message>
        <source>Best prescaler (hex)</source>
        <translation>Bester Vorteiler (hex)</translation>
    </message>
    <message>
        <source>Best produced</source>
        <translation>Bestes Erzeugt</translation>
    </message>
    <message>
        <source>Best deviation</source>
        <translation>Beste Abweichung</translation>
    </message>
    <message>
        <source>Best margin</source>
        <translation>Beste Reserve</translation>
    </message>
    <message>
        <source>Best verdict</source>
        <translation>Beste Bewertung</translation>
    </message>
    <message>
        <source>Crystal (Hz)</source>
        <translation>Quarz (Hz)</translation>
    </message>
    <message>
        <source>Clock (Hz)</source>
        <translation>Takt (Hz)</translation>
    </message>
    <message>
        <source>Passes</source>
        <translation>Besteht</translation>
    </message>
    <message>
        <source>Of</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exakt</translation>
    </message>
    <message>
        <source>Worst rate</source>
        <translation>Schlechteste Baudrate</translation>
    </message>
    <message>
        <source>Worst margin</source>
        <translation>Geringste Reserve</translation>
    </message>
    <message>
        <source>Calculator passes</source>
        <translation>Rechner besteht</translation>
    </message>
    <message>
        <source>Calculator&apos;s worst margin</source>
        <translation>Geringste Reserve des Rechners</translation>
    </message>
    <message>
        <source>Veltrane Workbench</source>
        <translation>Veltrane-Werkbank</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Workbench pages</source>
        <translation>Seiten der Werkbank</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source> problem</source>
        <translation> – Problem</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Signed, positive when the far end is faster; left empty, the far end is not known and each end may be off by the square root of the receiver&apos;s tolerance</source>
        <translation>Mit Vorzeichen, positiv, wenn die Gegenstelle schneller ist; leer gelassen ist die Gegenstelle unbekannt, und jede Seite darf um die Quadratwurzel der Empfängertoleranz abweichen</translation>
    </message>
    <message>
        <source>C&amp;rystal (Hz):</source>
        <translation>&amp;Quarz (Hz):</translation>
    </message>
    <message>
        <source>Crystal frequency in Hz</source>
        <translation>Quarzfrequenz in Hz</translation>
    </message>
    <message>
        <source>Clock sc&amp;ale:</source>
        <translation>Ta&amp;ktskalierung:</translation>
    </message>
    <message>
        <source>Clock scale</source>
        <translation>Taktskalierung</translation>
    </message>
    <message>
        <source>&amp;Bound (baud):</source>
        <translation>&amp;Obergrenze (Baud):</translation>
    </message>
    <message>
        <source>Highest rate considered</source>
        <translation>Höchste betrachtete Baudrate</translation>
    </message>
    <message>
        <source>&amp;Desired rate:</source>
        <translation>&amp;Gewünschte Baudrate:</translation>
    </message>
    <message>
        <source>Desired rate in baud</source>
        <translation>Gewünschte Baudrate in Baud</translation>
    </message>
    <message>
        <source>&amp;Frame:</source>
        <translation>&amp;Rahmen:</translation>
    </message>
    <message>
        <source>Frame format</source>
        <translation>Rahmenformat</translation>
    </message>
    <message>
        <source>Crystal pp&amp;m:</source>
        <translation>Quarz-pp&amp;m:</translation>
    </message>
    <message>
        <source>Crystal tolerance in ppm</source>
        <translation>Quarztoleranz in ppm</translation>
    </message>
    <message>
        <source>Far &amp;end (%):</source>
        <translation>Gege&amp;nstelle (%):</translation>
    </message>
    <message>
        <source>Far end&apos;s rate error in percent</source>
        <translation>Baudratenfehler der Gegenstelle in Prozent</translation>
    </message>
    <message>
        <source>a whole decimal number from 1 to 4294967295</source>
        <translation>eine ganze Dezimalzahl von 1 bis 4294967295</translation>
    </message>
    <message>
        <source>a whole decimal number from -2147483648 to 2147483647</source>
        <translation>eine ganze Dezimalzahl von -2147483648 bis 2147483647</translation>
    </message>
    <message>
        <source>0 is not allowed, the clock scale must be nonzero</source>
        <translation>0 ist nicht erlaubt, die Taktskalierung darf nicht null sein</translation>
    </message>
    <message>
        <source>a whole number of ppm from 0 to 1000000</source>
        <translation>eine ganze Zahl in ppm von 0 bis 1000000</translation>
    </message>
    <message>
        <source>a percentage from -10 to 10 (positive: the far end is faster) with at most 4 decimals</source>
        <translation>ein Prozentwert von -10 bis 10 (positiv: die Gegenstelle ist schneller) mit höchstens 4 Nachkommastellen</translation>
    </message>
    <message>
        <source>a frame format such as 8N1, 7E1, 8O2 or 8N1.5</source>
        <translation>ein Rahmenformat wie 8N1, 7E1, 8O2 oder 8N1.5</translation>
    </message>
    <message>
        <source>Desired rate ±10 %</source>
        <translation>Gewünschte Baudrate ±10 %</translation>
    </message>
    <message>
        <source>±1 %</source>
        <translation>±1 %</translation>
    </message>
    <message>
        <source>Best&apos;s ±budget</source>
        <translation>±Toleranzbudget des Besten</translation>
    </message>
    <message>
        <source>Calculator&apos;s ±budget</source>
        <translation>±Toleranzbudget des Rechners</translation>
    </message>
    <message>
        <source>Link &amp;with Far End</source>
        <translation>&amp;Verbindung mit Gegenstelle</translation>
    </message>
    <message>
        <source>Far end &amp;UART:</source>
        <translation>UART der Gegenste&amp;lle:</translation>
    </message>
    <message>
        <source>Far end&apos;s rate generator</source>
        <translation>Baudratengenerator der Gegenstelle</translation>
    </message>
    <message>
        <source>Far end cl&amp;ock (Hz):</source>
        <translation>Takt der Gegen&amp;stelle (Hz):</translation>
    </message>
    <message>
        <source>Far end&apos;s clock in Hz</source>
        <translation>Takt der Gegenstelle in Hz</translation>
    </message>
    <message>
        <source>T&amp;his end&apos;s crystal (Hz):</source>
        <translation>Quarz d&amp;ieser Seite (Hz):</translation>
    </message>
    <message>
        <source>This end&apos;s crystal in Hz</source>
        <translation>Quarzfrequenz dieser Seite in Hz</translation>
    </message>
    <message>
        <source>Link page problem</source>
        <translation>Problem der Verbindungsseite</translation>
    </message>
    <message>
        <source>Both ends at the standard rates</source>
        <translation>Beide Seiten bei den Standard-Baudraten</translation>
    </message>
    <message>
        <source>this end&apos;s clock is out of range with this crystal</source>
        <translation>der Takt dieser Seite liegt mit diesem Quarz außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>16x: clock / (16 D)</source>
        <translation>16x: Takt / (16 D)</translation>
    </message>
    <message>
        <source>8x: clock / (8 D)</source>
        <translation>8x: Takt / (8 D)</translation>
    </message>
    <message>
        <source>16x-frac: clock / (16 (D + F / 16))</source>
        <translation>16x-frac: Takt / (16 (D + F / 16))</translation>
    </message>
    <message>
        <source>osr: clock / (OSR x SBR)</source>
        <translation>osr: Takt / (OSR x SBR)</translation>
    </message>
    <message>
        <source>950: a 950-type UART</source>
        <translation>950: ein UART vom Typ 950</translation>
    </message>
    <message>
        <source>Nothing exported: %1</source>
        <translation>Nichts exportiert: %1</translation>
    </message>
    <message>
        <source>Cancel Searc&amp;h</source>
        <translation>Suche &amp;abbrechen</translation>
    </message>
    <message>
        <source>Frame Timin&amp;g</source>
        <translation>Ra&amp;hmen-Timing</translation>
    </message>
    <message>
        <source>C&amp;opy Data</source>
        <translation>Daten ko&amp;pieren</translation>
    </message>
    <message>
        <source>Frame timing</source>
        <translation>Rahmen-Timing</translation>
    </message>
    <message>
        <source>Frame timing&apos;s setting</source>
        <translation>Einstellung des Rahmen-Timings</translation>
    </message>
    <message>
        <source>the calculator&apos;s setting</source>
        <translation>die Einstellung des Rechners</translation>
    </message>
    <message>
        <source>chosen on the Settings page</source>
        <translation>auf der Seite Einstellungen gewählt</translation>
    </message>
    <message>
        <source>chosen on the Link page</source>
        <translation>auf der Seite Verbindung mit Gegenstelle gewählt</translation>
    </message>
    <message>
        <source>Divisor %1, times clock %2, prescaler %3 (%4 baud) for %5 baud, %6</source>
        <translation>Teiler %1, Times Clock %2, Vorteiler %3 (%4 Baud) für %5 Baud, %6</translation>
    </message>
    <message>
        <source>Frame %1 against a far end at %2 baud: %3, margin %4 %</source>
        <translation>Rahmen %1 gegen eine Gegenstelle mit %2 Baud: %3, Reserve %4 %</translation>
    </message>
    <message>
        <source>No setting reaches %1 baud (%2)</source>
        <translation>Keine Einstellung erreicht %1 Baud (%2)</translation>
    </message>
    <message>
        <source>The far end does not produce %1 baud, nothing to time</source>
        <translation>Die Gegenstelle erzeugt %1 Baud nicht, nichts abzutasten</translation>
    </message>
    <message>
        <source>This end to the far end, received there at oversampling %1, q = %2</source>
        <translation>Diese Seite zur Gegenstelle, dort empfangen mit Überabtastung %1, q = %2</translation>
    </message>
    <message>
        <source>The far end to this end, received here at oversampling %1, q = %2</source>
        <translation>Die Gegenstelle zu dieser Seite, hier empfangen mit Überabtastung %1, q = %2</translation>
    </message>
    <message>
        <source>%1: every sample inside its bit; nearest an edge %2, %3 % of a bit from it.</source>
        <translation>%1: jede Abtastung innerhalb ihres Bits; am nächsten an einer Kante %2, %3 % eines Bits davon entfernt.</translation>
    </message>
    <message>
        <source>%1: the sample of %2 leaves its bit by up to %3 % of a bit.</source>
        <translation>%1: die Abtastung von %2 verlässt ihr Bit um bis zu %3 % eines Bits.</translation>
    </message>
    <message>
        <source>Each bar: where the receiver samples the bit, from the start edge seen at once to 1/t bit late.
Green far from the bit&apos;s edges, red at or beyond them.</source>
        <translation>Jeder Balken: wo der Empfänger das Bit abtastet, von der sofort erkannten Startflanke bis 1/t Bit später.
Grün fern von den Kanten des Bits, rot an oder jenseits von ihnen.</translation>
    </message>
    <message>
        <source>Frame of %1 baud, %2</source>
        <translation>Rahmen mit %1 Baud, %2</translation>
    </message>
    <message>
        <source>Copied the frame&apos;s timing as CSV</source>
        <translation>Rahmen-Timing als CSV kopiert</translation>
    </message>
    <message>
        <source>Copied the plot&apos;s points as CSV</source>
        <translation>Die Punkte des Diagramms als CSV kopiert</translation>
    </message>
    <message>
        <source>Desired rates from %1 to %2 baud.</source>
        <translation>Gewünschte Baudraten von %1 bis %2 Baud.</translation>
    </message>
    <message>
        <source>%1: no rate reached.</source>
        <translation>%1: keine Baudrate erreicht.</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>tight</source>
        <translation>knapp</translation>
    </message>
    <message>
        <source>fails</source>
        <translation>scheitert</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Far end&apos;s registers</source>
        <translation>Register der Gegenstelle</translation>
    </message>
    <message>
        <source>Far end produces</source>
        <translation>Gegenstelle erzeugt</translation>
    </message>
    <message>
        <source>Far end&apos;s deviation</source>
        <translation>Abweichung der Gegenstelle</translation>
    </message>
    <message numerus="yes">
        <source>%n rates</source>
        <translation>
            <numerusform>%n Baudrate</numerusform>
            <numerusform>%n Baudraten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Searching the crystal catalogue for %n rates...</source>
        <translation>
            <numerusform>Durchsuche den Quarzkatalog nach %n Baudrate...</numerusform>
            <numerusform>Durchsuche den Quarzkatalog nach %n Baudraten...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Ranked %1 crystals for %n rates</source>
        <translation>
            <numerusform>%1 Quarze für %n Baudrate bewertet</numerusform>
            <numerusform>%1 Quarze für %n Baudraten bewertet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n rates reached, deviation from %2 % to %3 %.</source>
        <translation>
            <numerusform>%1: %n Baudrate erreicht, Abweichung von %2 % bis %3 %.</numerusform>
            <numerusform>%1: %n Baudraten erreicht, Abweichung von %2 % bis %3 %.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rates from %1 to %2 baud</source>
        <translation>
            <numerusform>%n Baudrate von %1 bis %2 Baud</numerusform>
            <numerusform>%n Baudraten von %1 bis %2 Baud</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n settings for %1 baud</source>
        <translation>
            <numerusform>%n Einstellung für %1 Baud</numerusform>
            <numerusform>%n Einstellungen für %1 Baud</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rates at %1 Hz</source>
        <translation>
            <numerusform>%n Baudrate bei %1 Hz</numerusform>
            <numerusform>%n Baudraten bei %1 Hz</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied %n rows</source>
        <translation>
            <numerusform>%n Zeile kopiert</numerusform>
            <numerusform>%n Zeilen kopiert</numerusform>
        </translation>
    </message>
    <message>
        <source>none: as Far end (%) says</source>
        <translation>keine: wie unter Gegenstelle (%) angegeben</translation>
    </message>
    <message>
        <source>Settings page problem</source>
        <translation>Problem der Einstellungsseite</translation>
    </message>
    <message>
        <source>a receiver&apos;s oversampling, a whole number from 4 to 32</source>
        <translation>die Überabtastung eines Empfängers, eine ganze Zahl von 4 bis 32</translation>
    </message>
    <message>
        <source>How many times per bit the far end&apos;s receiver samples, 4 to 32; read while Far end (%) holds a percentage, as a far-end UART receives at its own</source>
        <translation>Wie oft der Empfänger der Gegenstelle je Bit abtastet, 4 bis 32; gelesen, solange Gegenstelle (%) einen Prozentwert enthält, denn ein UART der Gegenstelle tastet mit seiner eigenen Überabtastung ab</translation>
    </message>
    <message>
        <source>Far end o&amp;versampling:</source>
        <translation>Abtastungen &amp;je Bit:</translation>
    </message>
    <message>
        <source>Far end&apos;s receiver oversampling</source>
        <translation>Überabtastung des Empfängers der Gegenstelle</translation>
    </message>
</context>
</TS>
