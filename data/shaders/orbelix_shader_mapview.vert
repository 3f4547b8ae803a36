#version 120
// Map view, vertex stage: the quad of an image element that shows a shadow
// map (COrbelixMapView).
//
// Inputs:   gl_Vertex         corner in clip space (x, y), placed as it is
//           gl_MultiTexCoord0 the map coordinate at that corner
// Uniforms: none
// Writes:   gl_Position; vMapCoord

varying vec2 vMapCoord;

void main()
{
	gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
	vMapCoord = gl_MultiTexCoord0.xy;
}
