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

# The page's policy names its one script and its one style by their SHA-256
# digests, which the policy writes in base64.
function(base64_sha256 text out)
  string(SHA256 hex "${text}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(encoded "")
  # 32 bytes: ten groups of three, then two bytes and one "=".
  foreach(at RANGE 0 62 6)
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" length)
    if(length LESS 6)
      set(group "${group}00")
    endif()
    math(EXPR bits "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${bits} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 letter)
      string(APPEND encoded "${letter}")
    endforeach()
  endforeach()
  string(SUBSTRING "${encoded}" 0 43 encoded)
  set(${out} "${encoded}=" PARENT_SCOPE)
endfunction()
base64_sha256("\n${script}" script_digest)
base64_sha256("\n${style}" style_digest)
string(REPLACE "script-src 'self'" "script-src 'sha256-${script_digest}'" page "${page}")
string(REPLACE "worker-src 'self' blob:" "worker-src blob:" page "${page}")
string(REPLACE "style-src 'self'" "style-src 'sha256-${style_digest}'" page "${page}")
# The module's WebAssembly is inside it as a data: URL, which it fetches:
# no connection leaves the page that way.
string(REPLACE "connect-src 'none'" "connect-src data:" page "${page}")
file(WRITE ${OUTPUT} "${page}")
