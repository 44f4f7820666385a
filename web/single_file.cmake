# Makes the single-file page: index.html with its style, its script, the
# worker's script and both builds of the module (each with its .wasm inside)
# written into it. Run with -DSOURCE, -DFAST, -DCOMPAT and -DOUTPUT.
file(READ ${SOURCE}/index.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${SOURCE}/page.js script)
file(READ ${SOURCE}/worker.js worker)
file(READ ${FAST} fast)
file(READ ${COMPAT} compat)
# Inside <script> elements nothing may read as "</script".
foreach(part script worker fast compat)
  string(REPLACE "</script" "<\\/script" ${part} "${${part}}")
endforeach()
string(REPLACE "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${style}</style>" page "${page}")
string(REPLACE "<script src=\"page.js\"></script>"
  "<script type=\"text/plain\" id=\"worker-source\">${worker}</script>\n<script type=\"text/plain\" id=\"module-fast\">${fast}</script>\n<script type=\"text/plain\" id=\"module-compat\">${compat}</script>\n<script>\n${script}</script>"
  page "${page}")
file(WRITE ${OUTPUT} "${page}")
