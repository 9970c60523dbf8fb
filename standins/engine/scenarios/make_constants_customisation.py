#!/usr/bin/env python3
"""Writes a customisation archive that gives the Galecrest loggers of
pelgram_loggers.txt the program constants page (and offers only them):

  python3 make_constants_customisation.py /tmp/constants.zip
  TEV_STANDIN_SCENARIO=$PWD/standins/engine/scenarios/pelgram_loggers.txt ./run.sh tunevo -c /tmp/constants.zip
"""
import sys
import zipfile

CONTROL = """<control>
 <device model="Galecrest">
  <constants tab-name="Program Constants">
   <program name="CPU:Main.CR1"/>
   <constant id="Rate" name="Scan rate (seconds)" type="long" min="1" max="3600" tab-name="Timing">
    <description><![CDATA[<p>How often the program scans its sensors.</p>]]></description>
    <validate>
     <rule><predicate>Rate &gt; 600</predicate><message>Scan at least every ten minutes.</message></rule>
    </validate>
   </constant>
   <constant id="Logging" name="Logging" type="bool" tab-name="Timing">
    <description><![CDATA[<p>Whether the program stores its records.</p>]]></description>
   </constant>
   <constant id="Site" name="Site name" type="string" length="16" tab-name="Site">
    <enable-expr>Logging</enable-expr>
    <description><![CDATA[<p>The name written into each record (while logging).</p>]]></description>
   </constant>
  </constants>
 </device>
</control>
"""


def main(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("control.xml", CONTROL)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_constants_customisation.py ARCHIVE")
    main(sys.argv[1])
